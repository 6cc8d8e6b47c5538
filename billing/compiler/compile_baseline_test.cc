// A baseline of the whole compile: one unattended run of the program's top, as cron starts it
// (no terminal), on the demo's made-up nodelist and pointlist, with the clock fixed. Every file it
// leaves in the data directory and what it prints are compared byte for byte with the files of
// testdata/compile_baseline/, reviewed when they were written: any change of behaviour on the
// compile's road shows here, naming the file and its first differing byte. UPDATE_GOLDEN=1 writes
// the folder again from the run; review its diff.
#include <gtest/gtest.h>

#include "billing/compiler/compile_testing.h"
#include "billing/startup.h"
#include "common/records/bank_record.h"
#include "common/records/net_config_record.h"
#include "common/records/node_record.h"
#include "common/values/value_routines.h"
#include "platform/terminal/null_console.h"
#include "testing/golden_files.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

constexpr char kGolden[] = "billing/compiler/testdata/compile_baseline";

TEST(CompileBaseline, AnUnattendedCompileWritesTheReviewedFiles) {
  // The lists lie outside the data directory, as a mailer's inbound does.
  testing_support::TempDir lists;
  const std::string demo_files = testing_support::SourceDir() + "/demo/files/";
  lists.Write("NODELIST.017", testing_support::ReadFileBytes(demo_files + "NODELIST.017"));
  lists.Write("DEMOPNT.LST", testing_support::ReadFileBytes(demo_files + "DEMOPNT.LST"));

  TestState t({}, "NODELIST");
  const std::string domains = "              << Create a New Network >>\r\n" + Pad("DEMONET", 14) +
                              lists.File("NODELIST") + "\r\n";
  const std::string point_nets = "                << New Translation Entry >>\r\n" +
                                 Pad("99:100/3", 20) + Pad("", 10) + lists.File("DEMOPNT.LST") +
                                 "\r\n";
  t.dir.Write("DOMAIN.DAT", domains);
  t.dir.Write("POINTNET.DAT", point_nets);
  ConfigureNet(t, 99, 100, "DEMONET");
  ConfigureDefaultNet(t, 99, 100);

  // What main sets up for a run without a terminal, with a clock that stands still.
  platform::NullConsole console;
  platform::FixedClock clock("01-20-2025", "06:30:00");
  t.state.console = &console;
  t.state.clock = &clock;
  t.state.installed_menu_file = TALLYMAN_MENU_FILE;
  EXPECT_EQ(RunTallyman(t.state), 0);

  // The two files naming the lists hold the test's own paths: read, never written.
  EXPECT_EQ(t.dir.Read("DOMAIN.DAT"), domains);
  EXPECT_EQ(t.dir.Read("POINTNET.DAT"), point_nets);
  const std::string key = "N" + common::NetFileKey({99, 100});
  testing_support::ExpectDirectoryGolden(
      t.dir.path(), std::string(kGolden) + "/data",
      {.skipped = {"DOMAIN.DAT", "POINTNET.DAT"},
       .record_sizes = {{key + ".NOD", common::kNodeRecordSize},
                        {key + ".IDX", 2},
                        {common::kConfigFileName, common::kNetConfigRecordSize},
                        {kBankFileName, kBankRecordSize}}});
  testing_support::ExpectBytesGolden(t.plain.output(), std::string(kGolden) + "/output.txt");
}

}  // namespace
}  // namespace billing
