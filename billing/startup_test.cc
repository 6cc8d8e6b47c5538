#include "billing/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>

#include "billing/frame/state_testing.h"
#include "billing/settings/config_store.h"
#include "common/records/bank_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/directory_lock.h"
#include "platform/terminal/shown_text.h"

namespace billing {
namespace {

using common::NetConfigRecord;
using common::NodeAddress;

const char kBanner[] = "\nTALLYMAN, BILLING/ACCOUNTING PROGRAM, 2.10 07-Mar-93\n\n";

// A configuration with the global record naming zone:net as the default net and that net's record.
void ConfigureDefaultNet(const TestState& t, int16_t zone, int16_t net,
                         const std::string& data_version = "2.10", float rebuild_flag = 0) {
  NetConfigRecord global;
  common::ReadNetConfig(t.dir.prefix(), {0, 0}, global);
  global.net_address = NodeAddress{zone, net, 0, 0};
  SaveNetConfig(t.dir.prefix(), {0, 0}, global);
  NetConfigRecord record;
  common::ReadNetConfig(t.dir.prefix(), global.net_address.zone_net(), record);
  record.data_version = common::FixedText(data_version, 10);
  record.rebuild_flag = rebuild_flag;
  SaveNetConfig(t.dir.prefix(), global.net_address.zone_net(), record);
}

TEST(RunTallyman, UsageCreatesNoFile) {
  for (const char* line : {"/?", "/H", "-H", "--HELP"}) {
    TestState t({}, line);
    EXPECT_EQ(RunTallyman(t.state), 0);
    EXPECT_EQ(t.plain.output(), std::string(kBanner) +
                                    "Valid command line parameters-\n"
                                    " -NODELIST [/U] [<NET1> <NET2>...]: Force unattended "
                                    "nodelist compilation\n"
                                    " Data directory: named by TALLYMAN (the current directory "
                                    "when it is unset).\n");
    EXPECT_FALSE(t.dir.Exists("TALLBANK.DAT"));
    EXPECT_FALSE(t.dir.Exists("TALLYMAN.CFG"));
  }
}

TEST(RunTallyman, OnlyTheWholeCommandLineIsAUsageRequest) {
  TestState t({"ENTER"}, "/? NODELIST");
  // An unattended run, in a directory without a default net: nothing compiled.
  EXPECT_EQ(RunTallyman(t.state), 1);
  EXPECT_EQ(t.plain.output().find("Valid command line"), std::string::npos);
  EXPECT_TRUE(t.dir.Exists("TALLBANK.DAT"));
}

TEST(RunTallyman, FirstStartCreatesTheFirstRunFiles) {
  TestState t({"ENTER", "ESC"});
  EXPECT_EQ(RunTallyman(t.state), 0);
  std::string bank = t.dir.Read("TALLBANK.DAT");
  EXPECT_EQ(bank, std::string("\x03\x00\x07\x00\x5d\x00O", 7) + "Account File Opened" +
                      std::string(11, ' ') + std::string(10, '\0'));
  EXPECT_EQ(t.dir.Read("DOMAIN.DAT"),
            "              << Create a New Network >>\r\n"
            "Fidonet       C:\\NETWORK\\NODELIST\\NODELIST\r\n");
  EXPECT_EQ(t.dir.Read("POINTNET.DAT"), "                << New Translation Entry >>\r\n");
  EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
            "03-07-1993 14:05:09 > No Bank File - Created TALLBANK.DAT\r\n");
  EXPECT_EQ(t.console.keys_left(), 0u);
}

TEST(RunTallyman, ShortBankFileGetsItsHeaderAndExistingFilesStay) {
  TestState t({"ENTER", "ESC"});
  t.dir.Write("TALLBANK.DAT", std::string(46, 'x'));
  t.dir.Write("DOMAIN.DAT", "mine\r\n");
  EXPECT_EQ(RunTallyman(t.state), 0);
  EXPECT_EQ(t.dir.Size("TALLBANK.DAT"), kBankRecordSize);
  EXPECT_EQ(t.dir.Read("TALLBANK.DAT")[6], 'O');
  EXPECT_EQ(t.dir.Read("DOMAIN.DAT"), "mine\r\n");
  EXPECT_TRUE(t.dir.Exists("TALLYMAN.LOG"));
}

TEST(RunTallyman, FullBankFileIsLeftAlone) {
  TestState t({"ENTER", "ESC"});
  t.dir.Write("TALLBANK.DAT", std::string(47, 'x'));
  EXPECT_EQ(RunTallyman(t.state), 0);
  EXPECT_EQ(t.dir.Read("TALLBANK.DAT"), std::string(47, 'x'));
  EXPECT_FALSE(t.dir.Exists("TALLYMAN.LOG"));
}

TEST(RunTallyman, UnattendedWithDefaultNetEndsOnTheExitScreenWithoutWaiting) {
  TestState t({}, "NODELIST");
  ConfigureDefaultNet(t, 2, 250);
  // The first run's network has no nodelist yet: nothing compiled is a failure for cron.
  EXPECT_EQ(RunTallyman(t.state), 1);
  EXPECT_NE(t.plain.output().find("\n2:250\n"), std::string::npos);
  EXPECT_EQ(t.state.screen.CellAt(1, 1).background, 4);  // the exit screen's bar
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{2, 250}));
}

// A net on the command line that is not configured is a typo: it is named on the output and in
// the log, nothing is compiled or created for it, and the run ends with status 1. The nets and
// networks beside it are still compiled.
TEST(RunTallyman, UnattendedNetThatIsNotConfiguredIsAnError) {
  for (const char* word : {"2:999", "2:0250", "250"}) {
    TestState t({}, std::string("NODELIST 2:250 ") + word);
    ConfigureDefaultNet(t, 2, 250);
    const std::string config = t.dir.Read("TALLYMAN.CFG");
    EXPECT_EQ(RunTallyman(t.state), 1) << word;
    const std::string reason =
        std::string("Net ") + word + " is not configured in TALLYMAN.CFG - NOT COMPILED";
    EXPECT_NE(t.plain.output().find(reason + "\n"), std::string::npos) << t.plain.output();
    const std::string log = t.dir.Read("TALLYMAN.LOG");
    EXPECT_NE(log.find("03-07-93 14:05:09 > Nodelist Compile Requested for: " + std::string(word) +
                       "\r\n" + std::string(17, ' ') + " > " + reason + "\r\n"),
              std::string::npos)
        << log;
    // 2:250 was compiled (its nodelist is missing: one request for it in the log).
    EXPECT_NE(log.find("Requested for: 2:250\r\n"), std::string::npos) << log;
    EXPECT_EQ(t.dir.Read("TALLYMAN.CFG"), config) << word;
    for (const auto& entry : std::filesystem::directory_iterator(t.dir.path())) {
      EXPECT_NE(entry.path().filename().string()[0], 'N') << entry.path();
    }
  }
}

// A number no field can hold (310 digits, past any double) names no net: it is refused with a
// message on the output and in the log, never an internal error, and the nets beside it are
// still compiled.
TEST(RunTallyman, UnattendedNumberTooLongForItsFieldIsRefused) {
  for (const std::string& word :
       {std::string(310, '1') + ":100", std::string("1E400"), "2:250/" + std::string(310, '9')}) {
    TestState t({}, "NODELIST " + word + " 2:250");
    ConfigureDefaultNet(t, 2, 250);
    EXPECT_EQ(RunTallyman(t.state), 1) << word;
    EXPECT_FALSE(t.state.ended_on_error_screen) << word;
    const std::string reason = word.starts_with("2:250/")
                                   ? "Net " + word + " is not configured in TALLYMAN.CFG"
                                   : "Net " + word + ": a number too long for its field";
    EXPECT_NE(t.plain.output().find(reason + " - NOT COMPILED\n"), std::string::npos)
        << t.plain.output();
    const std::string log = t.dir.Read("TALLYMAN.LOG");
    EXPECT_NE(log.find("03-07-93 14:05:09 > Nodelist Compile Requested for: " + word + "\r\n" +
                       std::string(17, ' ') + " > " + reason + " - NOT COMPILED\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Requested for: 2:250\r\n"), std::string::npos) << log;
  }
}

// A cron line run before the first net is set up, or pointed at the wrong directory: the title
// screen and the exit screen as before, and nothing compiled is said on the output and in the
// log, and by the exit status. The words after NODELIST change nothing.
TEST(RunTallyman, UnattendedWithoutDefaultNetCompilesNothingAndEndsWithStatusOne) {
  for (const char* command_line : {"NODELIST", "NODELIST /U 2:250 FIDONET"}) {
    TestState t({"ENTER"}, command_line);
    EXPECT_EQ(RunTallyman(t.state), 1) << command_line;
    EXPECT_EQ(t.console.keys_left(), 0u);
    EXPECT_EQ(t.state.screen.CellAt(1, 1).foreground, 11);
    EXPECT_EQ(t.plain.output(), std::string(kBanner) + "no default net: nothing compiled\n");
    EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
              "03-07-1993 14:05:09 > No Bank File - Created TALLBANK.DAT\r\n"
              "03-07-93 14:05:09 > no default net: nothing compiled\r\n");
  }
  // At the screen the operator sees "-RUN SETUP-": no line, status 0.
  TestState t({"ENTER", "ESC"});
  EXPECT_EQ(RunTallyman(t.state), 0);
  EXPECT_EQ(t.dir.Read("TALLYMAN.LOG").find("no default net"), std::string::npos);
}

TEST(RunTallyman, DataVersionQuestionIgnoresOtherKeysAndNStoresNothing) {
  TestState t;
  ConfigureDefaultNet(t, 2, 250, "2.00");
  std::string before = t.dir.Read("TALLYMAN.CFG");
  t.plain = platform::CapturingPlainConsole({"x", "ENTER", "n"});
  EXPECT_EQ(RunTallyman(t.state), 0);
  EXPECT_NE(t.plain.output().find("Changes have been made to the database structure that "
                                  "require you\nre-process the nodelist.\n\n"
                                  "Re-process nodelist now (y/n)? N\n"),
            std::string::npos);
  EXPECT_EQ(t.dir.Read("TALLYMAN.CFG"), before);
}

TEST(RunTallyman, InteractiveStartStampsTheVersionAndRepairsTheIndex) {
  // The first key closes the compilation's "CAN'T FIND ACTIVE NODELIST!" box: the first-run
  // network definition names no nodelist that exists.
  TestState t({"ENTER", "ENTER", "ESC"});
  ConfigureDefaultNet(t, 2, 250, "2.00", -1);
  t.plain = platform::CapturingPlainConsole({"y"});
  EXPECT_EQ(RunTallyman(t.state), 0);
  EXPECT_NE(t.plain.output().find("The database index files are corrupted -- Rebuilding index "
                                  "files..."),
            std::string::npos);
  // The plain line is written with the full screen handed back, never over it.
  EXPECT_EQ(t.console.suspend_count(), 1);
  EXPECT_EQ(t.console.resume_count(), 1);
  NetConfigRecord record;
  ASSERT_TRUE(common::ReadNetConfig(t.dir.prefix(), {2, 250}, record));
  EXPECT_EQ(common::TrimText(record.data_version), "2.10");
  EXPECT_EQ(record.rebuild_flag, 0.0f);
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{2, 250}));
}

TEST(RunTallyman, UnreadableDataDirectoryEndsOnTheFailureScreenAndLogs) {
  TestState t({}, "NODELIST");
  // The configuration file cannot be opened: a directory stands in its place.
  std::filesystem::create_directory(t.dir.File("TALLYMAN.CFG"));
  EXPECT_EQ(RunTallyman(t.state), 1);
  EXPECT_TRUE(t.state.ended_on_error_screen);
  EXPECT_EQ(t.state.screen.TextAt(1, 28, 29), "** GENERAL PROGRAM FAILURE **");
  EXPECT_EQ(t.state.screen.TextAt(3, 1, 29), "ERROR: Path/File Access Error");
  const std::string path = t.dir.File("TALLYMAN.CFG");
  EXPECT_EQ(t.state.screen.TextAt(4, 1, static_cast<int>(path.size())), path);
  std::string log = t.dir.Read("TALLYMAN.LOG");
  EXPECT_NE(
      log.find("03-07-93 14:05:09 > TALLYMAN.EXE ERROR: Path/File Access Error: " + path + "\r\n"),
      std::string::npos)
      << log;
}

// Text from outside that holds ESC, an OSC title sequence or the C1 byte 0x9B: the data
// directory's path on the failure screen and in its log line, and a net typed after NODELIST on
// the output and in the log, all show those bytes as "?". The screen's text is printed to the
// terminal when the program ends.
TEST(RunTallyman, EscapeBytesFromOutsideAreShownAsQuestionMarks) {
  const std::string hostile =
      "X\x1b]2;PWNED\x07\x1b[2J\x9b"
      "1M";
  const std::string shown = "X?]2;PWNED??[2J?1M";
  struct Case {
    std::string what;
    std::string directory;  // under the test's directory; "" for the directory itself
    std::string command_line;
    std::string screen_row_4;  // after the test's directory
    std::string output;        // a line of the plain output
    std::string log;           // a line of the log, after its stamp
  } cases[] = {
      {"data directory", "/data" + hostile, "NODELIST", "/data" + shown + "/TALLYMAN.CFG", "",
       " > TALLYMAN.EXE ERROR: Path/File Access Error: {dir}/data" + shown + "/TALLYMAN.CFG"},
      {"typed net", "", "NODELIST 2:250" + hostile, "",
       "Net 2:250" + shown + " is not configured in TALLYMAN.CFG - NOT COMPILED",
       " > Nodelist Compile Requested for: 2:250" + shown},
  };
  for (const Case& c : cases) {
    TestState t({}, c.command_line);
    const std::string directory = t.dir.path() + c.directory;
    std::filesystem::create_directories(directory);
    t.state.data_dir = directory + "/";
    if (c.directory.empty()) {
      ConfigureDefaultNet(t, 2, 250);
    } else {
      // The configuration cannot be opened: a directory stands in its place.
      std::filesystem::create_directory(directory + "/TALLYMAN.CFG");
    }
    EXPECT_EQ(RunTallyman(t.state), 1) << c.what;
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(platform::ShownText(t.state.screen.RowText(row)), t.state.screen.RowText(row))
          << c.what << " row " << row;
    }
    if (!c.screen_row_4.empty()) {
      EXPECT_EQ(common::TrimText(t.state.screen.RowText(4)), t.dir.path() + c.screen_row_4)
          << c.what;
    }
    EXPECT_EQ(t.plain.output().find_first_of("\x1b\x07\x9b"), std::string::npos) << c.what;
    if (!c.output.empty()) {
      EXPECT_NE(t.plain.output().find(c.output + "\n"), std::string::npos) << t.plain.output();
    }
    const std::string log = std::filesystem::exists(directory + "/TALLYMAN.LOG")
                                ? testing_support::ReadFileBytes(directory + "/TALLYMAN.LOG")
                                : "";
    std::string expected_log = c.log;
    if (const size_t at = expected_log.find("{dir}"); at != std::string::npos) {
      expected_log.replace(at, 5, t.dir.path());
    }
    EXPECT_NE(log.find("03-07-93 14:05:09" + expected_log + "\r\n"), std::string::npos)
        << c.what << "\n"
        << log;
    EXPECT_EQ(log.find_first_of("\x1b\x07\x9b"), std::string::npos) << c.what;
  }
}

TEST(RunTallyman, MissingDataDirectoryIsPathNotFound) {
  TestState t;
  t.state.data_dir = t.dir.path() + "/missing/";
  EXPECT_EQ(RunTallyman(t.state), 1);
  EXPECT_EQ(t.state.screen.TextAt(3, 1, 21), "ERROR: Path Not Found");
}

TEST(RunTallyman, ConsoleProblemEndsBeforeAnyFileIsWritten) {
  TestState t;
  t.state.console_problem = "too small";
  EXPECT_EQ(RunTallyman(t.state), 1);
  EXPECT_EQ(t.plain.output(), std::string(kBanner) + "too small\n");
  EXPECT_FALSE(t.dir.Exists("TALLBANK.DAT"));
}

// While another run holds the data directory, a second one waits a few seconds, then says so
// on the console and in the log and ends with status 1, having written nothing else.
TEST(RunTallyman, SecondRunOnALockedDirectoryGivesUp) {
  TestState t({}, "NODELIST");
  ConfigureDefaultNet(t, 2, 250);
  const std::string config_before = t.dir.Read("TALLYMAN.CFG");
  std::optional<platform::DirectoryLock> held =
      platform::DirectoryLock::Acquire(t.dir.File("TALLYMAN.LCK"), std::chrono::milliseconds(0));
  ASSERT_TRUE(held);
  EXPECT_EQ(RunTallyman(t.state), 1);
  EXPECT_NE(t.plain.output().find("another tallyman is using " + t.dir.path() + "\n"),
            std::string::npos)
      << t.plain.output();
  EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
            "03-07-93 14:05:09 > another tallyman is using " + t.dir.path() + "\r\n");
  EXPECT_FALSE(t.dir.Exists("TALLBANK.DAT"));
  EXPECT_EQ(t.dir.Read("TALLYMAN.CFG"), config_before);
}

}  // namespace
}  // namespace billing
