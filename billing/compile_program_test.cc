// tallyman NODELIST run as cron runs it: no terminal, nothing to wait for.
#include <gtest/gtest.h>

#include <filesystem>

#include "billing/compile_testing.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

TEST(TallymanProgram, UnattendedNodelistCompilesTheNamedNet) {
  const std::string list = testing_support::SharedDataDir() + "/nodelists/NODELIST.362";
  // The test runs only where the shared data folder holds the real list.
  if (testing_support::SharedDataDir().empty() || !std::filesystem::exists(list)) {
    GTEST_SKIP() << "the real nodelists are not here";
  }
  TestState t;
  std::filesystem::create_directory(t.dir.File("NL"));
  // A symlink to the shared list is used instead of copying it into the data directory.
  std::filesystem::create_symlink(list, t.dir.File("NL/NODELIST.362"));
  // DOMAIN.DAT gives the network's list path without an extension; the run finds NODELIST.362
  // under it.
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  ConfigureNet(t, 2, 5020, "FIDONET");
  ConfigureDefaultNet(t, 2, 5020);

  // The TALLYMAN variable points the program at the test's data directory.
  auto result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "2:5020"},
                                            {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  const std::string log = t.dir.Read("TALLYMAN.LOG");
  // The log line for the list must be followed directly by the net's line, indented 17 spaces.
  EXPECT_NE(log.find(" > Processed FIDONET nodelist #362\r\n" + std::string(17, ' ') +
                     "   2:5020  729 systems scanned, 729 new systems\r\n"),
            std::string::npos)
      << log;
  // One node record per system scanned.
  EXPECT_EQ(NodeRecords(t, 2, 5020).size(), 729u);
}

}  // namespace
}  // namespace billing
