// Every program of the system asked for help the ways a Linux user and a DOS user ask: usage on
// standard output, exit status 0, and nothing created.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace testing_support {
namespace {

struct Program {
  std::string binary;
  std::string usage;  // a line its usage text holds
  bool names_data_directory = true;
};

TEST(HelpWords, EveryProgramShowsItsUsageAndCreatesNothing) {
  const std::string reports = REPORT_BINARY_DIR;
  const Program programs[] = {
      {TALLYMAN_BINARY, "Valid command line parameters-"},
      {AREASUM_BINARY, "Calling format: AREASUM [SCAN[:packetpath]]", false},
      {reports + "/tmr-0001", "Usage: tmr-0001 [<zone>:<net>] [RCF]"},
      {reports + "/tmr-0002", "Usage: tmr-0002 [<zone>:<net>] [RCF]"},
      {reports + "/tmr-0003", "Usage: tmr-0003 [<zone>:<net>] [RCF]"},
      {reports + "/tmr-0004", "Usage: tmr-0004 [<zone>:<net>] [RCF]"},
  };
  for (const Program& program : programs) {
    for (const char* word : {"-h", "--help", "/?", "/H", "/h", "-H", "--HELP"}) {
      TempDir dir;
      // Standard error is dropped: the usage must be on standard output.
      ProgramResult result =
          RunProgram("/bin/sh", {"-c", "'" + program.binary + "' '" + word + "' 2>/dev/null"},
                     {"TALLYMAN=" + dir.path()}, dir.path());
      EXPECT_EQ(result.exit_status, 0) << program.binary << " " << word;
      EXPECT_NE(result.output.find(program.usage), std::string::npos)
          << program.binary << " " << word << "\n"
          << result.output;
      // The billing program and the reports say where their data directory is.
      if (program.names_data_directory) {
        EXPECT_NE(result.output.find("TALLYMAN (the current directory when it is unset)"),
                  std::string::npos)
            << program.binary << "\n"
            << result.output;
      }
      EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << program.binary << " " << word;
    }
  }
}

}  // namespace
}  // namespace testing_support
