// tallyman NODELIST run as cron runs it: no terminal, nothing to wait for.
#include <gtest/gtest.h>

#include <filesystem>

#include "billing/compiler/compile_testing.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

TEST(TallymanProgram, UnattendedNodelistCompilesTheNamedNet) {
  const std::string list = testing_support::SharedDataDir() + "/nodelists/NODELIST.362";
  if (testing_support::SharedDataDir().empty() || !std::filesystem::exists(list)) {
    GTEST_SKIP() << "the real nodelists are not here";
  }
  TestState t;
  std::filesystem::create_directory(t.dir.File("NL"));
  std::filesystem::create_symlink(list, t.dir.File("NL/NODELIST.362"));
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  ConfigureNet(t, 2, 5020, "FIDONET");
  ConfigureDefaultNet(t, 2, 5020);

  auto result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "2:5020"},
                                            {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  const std::string log = t.dir.Read("TALLYMAN.LOG");
  EXPECT_NE(log.find(" > Processed FIDONET nodelist #362\r\n" + std::string(17, ' ') +
                     "   2:5020  729 systems scanned, 729 new systems\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(NodeRecords(t, 2, 5020).size(), 729u);
}

TEST(TallymanProgram, UnattendedDefaultNetFromAListOfItsOwn) {
  TestState t;
  std::filesystem::create_directory(t.dir.File("nodelist"));
  t.dir.Write("nodelist/nodelist.017",
              ListText({";A test list", "Zone,2,Europe,Somewhere,Z_Coord,1-555,9600,CM",
                        "Host,250,Net_250,London,Host_Sysop,1-555,9600,CM",
                        ",1,First_Node,London,First_Sysop,1-555,9600",
                        "Hub,2,Hub_Node,London,Hub_Sysop,1-555,9600",
                        "Down,3,Down_Node,London,Down_Sysop,1-555,9600",
                        "Host,251,Other_Net,Paris,Other_Sysop,1-555,9600"}));
  // The network's nodelist spec in DOS form, matched case-blind, with a drive letter.
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       C:" +
                                t.dir.path() + "\\NODELIST\\NODELIST\r\n");
  ConfigureNet(t, 2, 250, "FIDONET", 10);
  ConfigureDefaultNet(t, 2, 250);

  auto result = testing_support::RunProgram(TALLYMAN_BINARY, {"nodelist", "/u"},
                                            {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  const std::string log = t.dir.Read("TALLYMAN.LOG");
  EXPECT_NE(log.find(" > Processed FIDONET nodelist #017\r\n" + std::string(17, ' ') +
                     "   2:250  4 systems scanned, 4 new systems\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(NodeRecords(t, 2, 250).size(), 4u);

  // The same list again with /U: the net is skipped and says so.
  result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "/U"},
                                       {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(t.dir.Read("TALLYMAN.LOG")
                .find(std::string(17, ' ') +
                      "   2:250  Nodelist previously compiled - NOT RECOMPILED\r\n"),
            std::string::npos);
  EXPECT_EQ(NodeRecords(t, 2, 250).size(), 4u);
}

}  // namespace
}  // namespace billing
