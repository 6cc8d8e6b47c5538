// The tallyman binary run as cron runs it: no terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

using testing_support::RunProgram;
using testing_support::TempDir;

const char kBanner[] = "\nTALLYMAN, BILLING/ACCOUNTING PROGRAM, 2.10 07-Mar-93\n\n";

TEST(TallymanProgram, UsagePrintsItsLinesAndCreatesNothing) {
  TempDir dir;
  for (const char* word : {"/?", "/h"}) {
    auto result = RunProgram(TALLYMAN_BINARY, {word}, {"TALLYMAN=" + dir.path()});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, std::string(kBanner) +
                                 "Valid command line parameters-\n"
                                 " -NODELIST [/U] [<NET1> <NET2>...]: Force unattended nodelist "
                                 "compilation\n"
                                 " Data directory: named by TALLYMAN (the current directory when "
                                 "it is unset).\n");
  }
  EXPECT_FALSE(dir.Exists("TALLBANK.DAT"));
  EXPECT_FALSE(dir.Exists("TALLYMAN.LOG"));
}

// As cron runs it on a new directory, before a default net is set up: it never waits, and says
// that nothing was compiled with status 1.
TEST(TallymanProgram, UnattendedWithoutTerminalNeverWaits) {
  TempDir dir;
  auto result = RunProgram(TALLYMAN_BINARY, {"NODELIST", "/U", "2:250", "FIDONET"},
                           {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, std::string(kBanner) + "no default net: nothing compiled\n");
  EXPECT_TRUE(dir.Exists("TALLBANK.DAT"));
  EXPECT_TRUE(dir.Exists("DOMAIN.DAT"));
  EXPECT_NE(dir.Read("TALLYMAN.LOG").find(" > no default net: nothing compiled\r\n"),
            std::string::npos);
}

TEST(TallymanProgram, InteractiveStartWithoutTerminalSaysWhy) {
  TempDir dir;
  auto result = RunProgram(TALLYMAN_BINARY, {}, {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.output.find("needs a terminal"), std::string::npos);
  EXPECT_FALSE(dir.Exists("TALLBANK.DAT"));
}

TEST(TallymanProgram, FailureScreenTextStaysReadableAndExitsOne) {
  TempDir dir;
  auto result = RunProgram(TALLYMAN_BINARY, {"nodelist"}, {"TALLYMAN=" + dir.path() + "/missing"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.output.find("** GENERAL PROGRAM FAILURE **"), std::string::npos);
  // TALLYMAN names a directory that is not there: the screen (printed once the terminal is
  // back) says which.
  EXPECT_NE(result.output.find("ERROR: Path Not Found\n" + dir.path() + "/missing/\n"),
            std::string::npos)
      << result.output;
}

TEST(TallymanProgram, DataDirectoryDefaultsToTheCurrentDirectory) {
  TempDir dir;
  auto result = RunProgram(TALLYMAN_BINARY, {"NODELIST"}, {"TALLYMAN"}, dir.path());
  EXPECT_EQ(result.exit_status, 1);  // a new directory has no default net
  EXPECT_TRUE(dir.Exists("TALLBANK.DAT"));
  EXPECT_TRUE(dir.Exists("TALLYMAN.LOG"));
}

// A posting file of 4 GiB (sparse, as a damaged disk may leave one): the run from cron, its
// standard output sent to /dev/null, still says on standard error, which cron mails, that the file
// was set aside and what to check; the file is kept whole.
TEST(TallymanProgram, ACronRunSaysOnStandardErrorThatAPostingFileWasSetAside) {
  TempDir dir;
  dir.Write("TALLPOST.PST", "");
  std::filesystem::resize_file(dir.File("TALLPOST.PST"), uintmax_t{4} << 30);
  auto result =
      RunProgram("/bin/sh", {"-c", "'" + std::string(TALLYMAN_BINARY) + "' NODELIST >/dev/null"},
                 {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);  // the new directory has no default net to compile
  EXPECT_EQ(result.output,
            "tallyman: Unfinished posting TALLPOST.PST failed its check: nothing of it carried "
            "out, kept as TALLPOST.BAD; check by hand the last payment, deposit, ledger entry or "
            "balance change before the stop: the node's balance and history, DEPOSIT.DAT, "
            "TALLBANK.DAT and the net's queue (no queue file is there now)\n");
  EXPECT_FALSE(dir.Exists("TALLPOST.PST"));
  EXPECT_EQ(dir.Size("TALLPOST.BAD"), int64_t{4} << 30);
  EXPECT_NE(dir.Read("TALLYMAN.LOG").find("kept as TALLPOST.BAD\r\n"), std::string::npos);
}

}  // namespace
}  // namespace billing
