// tallyman in a real terminal (tmux): the keys, the screen and the terminal checks as an
// operator meets them. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "billing/settings/config_store.h"
#include "common/records/menu_page.h"
#include "common/records/net_config_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "testing/temp_dir.h"
#include "testing/terminal_session.h"

namespace billing {
namespace {

using testing_support::TempDir;
using testing_support::TerminalSession;

#define SKIP_WITHOUT_TMUX() \
  if (!TerminalSession::Available()) GTEST_SKIP() << "tmux is not installed"

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The command line that starts tallyman in dir, with words after it.
std::string TallymanIn(const TempDir& dir, const std::string& words = "",
                       const std::string& environment = "") {
  return "cd " + Quoted(dir.path()) + " && env TALLYMAN=" + Quoted(dir.path()) + " " + environment +
         " " + Quoted(TALLYMAN_BINARY) + " " + words;
}

// A data directory with the menu file, whose default net 2:250 was built by another version
// (and, with rebuild, was left half compiled).
void PrepareDataDirectory(const TempDir& dir, bool old_version, bool rebuild) {
  dir.Write(common::kMenuFileName, testing_support::ReadFileBytes(TALLYMAN_MENU_FILE));
  common::NetConfigRecord global;
  common::ReadNetConfig(dir.prefix(), {0, 0}, global);
  global.net_address = common::NodeAddress{2, 250, 0, 0};
  SaveNetConfig(dir.prefix(), {0, 0}, global);
  common::NetConfigRecord record;
  common::ReadNetConfig(dir.prefix(), {2, 250}, record);
  record.data_version = common::FixedText(old_version ? "2.00" : "2.10", 10);
  record.rebuild_flag = rebuild ? 1.0f : 0.0f;
  SaveNetConfig(dir.prefix(), {2, 250}, record);
}

// The terminal's screen against billing/testdata/<name>.screen: "NN|" and the 80 cells of each
// row. UPDATE_GOLDEN=1 writes the file instead.
void ExpectTerminalGolden(const TerminalSession& session, const std::string& name) {
  std::string dump;
  std::vector<std::string> rows = session.Screen();
  rows.resize(25);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    dump += std::string(2 - number.size(), '0') + number + "|" + rows[i] + "\n";
  }
  const std::string path = testing_support::SourceDir() + "/billing/testdata/" + name + ".screen";
  if (std::getenv("UPDATE_GOLDEN") != nullptr) {
    testing_support::WriteFileBytes(path, dump);
    return;
  }
  EXPECT_EQ(dump, testing_support::ReadFileBytes(path)) << path;
}

// An arrow or a function key at the version question is ignored as a whole key: the question
// still waits, nothing of the key is echoed or left for the shell, and Y then goes on.
TEST(TallymanTerminal, VersionQuestionIgnoresArrowsAndFunctionKeys) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir, true, false);
  TerminalSession session(TallymanIn(dir));
  ASSERT_TRUE(session.WaitForText("Re-process nodelist now (y/n)?")) << session.ScreenText();
  session.SendKeys({"Up", "F5", "Left", "M-x", "PageDown"});
  session.WaitForQuiet();
  const std::string screen = session.ScreenText();
  EXPECT_NE(screen.find("Re-process nodelist now (y/n)?\n"), std::string::npos) << screen;
  EXPECT_EQ(session.WaitForExit(std::chrono::milliseconds(0)), -1) << screen;
  session.SendKeys({"y"});
  // The compilation starts (and finds no nodelist in this data directory).
  EXPECT_TRUE(session.WaitForText("PROCESSING NODELIST")) << session.ScreenText();
}

// The rebuild message after the version question is drawn while the full screen runs: the title
// screen and the menu that follow show no stray text of it.
TEST(TallymanTerminal, RebuildMessageLeavesNoStrayText) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir, true, true);
  TerminalSession session(TallymanIn(dir));
  ASSERT_TRUE(session.WaitForText("Re-process nodelist now (y/n)?")) << session.ScreenText();
  session.SendKeys({"y"});
  ASSERT_TRUE(session.WaitForText("Press any key to return")) << session.ScreenText();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("PRESS ANY KEY TO CONTINUE")) << session.ScreenText();
  session.WaitForQuiet();
  std::string screen = session.ScreenText();
  EXPECT_EQ(screen.find("Rebuilding"), std::string::npos) << screen;
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Menu Options")) << session.ScreenText();
  session.WaitForQuiet();
  ExpectTerminalGolden(session, "terminal_menu_after_rebuild");
}

// Ctrl+Z hands the terminal to the shell; after fg the screen is whole and the first key acts.
TEST(TallymanTerminal, SuspendAndForegroundKeepTheFirstKey) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir, false, false);
  TerminalSession session("PS1='shell$ ' exec bash --norc --noprofile -i");
  ASSERT_TRUE(session.WaitForText("shell$"));
  session.Type(TallymanIn(dir));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("PRESS ANY KEY TO CONTINUE")) << session.ScreenText();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Menu Options")) << session.ScreenText();
  const std::vector<std::string> menu = (session.WaitForQuiet(), session.Screen());
  session.SendKeys({"C-z"});
  ASSERT_TRUE(session.WaitForText("Stopped")) << session.ScreenText();
  session.Type("fg");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Menu Options")) << session.ScreenText();
  session.WaitForQuiet();
  EXPECT_EQ(session.Screen(), menu);
  // The first key after fg acts: Down moves the highlight at once.
  session.SendKeys({"Down"});
  session.WaitForQuiet();
  const std::vector<std::string> moved = session.Screen();
  EXPECT_NE(moved, menu);

  // Stopped from outside (kill -TSTP) and continued with fg: the same.
  const int pid = session.ChildPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  // The shell reports this stop under the first one.
  ASSERT_TRUE(session.WaitForText("Stopped", 2)) << session.ScreenText();
  session.Type("fg");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Menu Options")) << session.ScreenText();
  session.WaitForQuiet();
  EXPECT_EQ(session.Screen(), moved);
  session.SendKeys({"Up"});
  session.WaitForQuiet();
  EXPECT_EQ(session.Screen(), menu);
}

// The line names TERM as it is set; one holding ESC, an OSC title sequence and the C1 byte 0x9B
// (set by the shell's printf) shows them as "?": the terminal is neither cleared nor retitled.
TEST(TallymanTerminal, TerminalWithoutCursorAddressingGetsOneLine) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    std::string term;   // as the shell sets it
    std::string shown;  // as the line names it
  } cases[] = {
      {"dumb", "dumb"},
      {"no-such-term", "no-such-term"},
      {"\"$(printf 'x\\033]2;PWNED\\007\\033[2J\\233')\"", "x?]2;PWNED??[2J?"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TerminalSession session(TallymanIn(dir, "", "TERM=" + c.term));
    EXPECT_EQ(session.WaitForExit(), 1) << session.ScreenText();
    // (A long TERM wraps the line at column 80.)
    EXPECT_NE(session.ScreenText().find("tallyman needs a terminal with cursor addressing; TERM=" +
                                        c.shown + " cannot d"),
              std::string::npos)
        << session.ScreenText();
    // The banner above the line is still there: nothing cleared the screen.
    EXPECT_NE(session.ScreenText().find("TALLYMAN, BILLING/ACCOUNTING PROGRAM"), std::string::npos)
        << session.ScreenText();
    EXPECT_FALSE(dir.Exists("TALLBANK.DAT")) << c.term;
  }
}

// An interactive start in a data directory whose name holds ESC, an OSC title sequence and the C1
// byte 0x9B, ending on the failure screen: the screen's text, printed once the terminal is back,
// names the file with those bytes as "?". The screen is not cleared, the title not changed.
TEST(TallymanTerminal, AnEscapeInTheDataDirectoryNeverReachesTheTerminal) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  const std::string hostile =
      "x\x1b]2;PWNED\x07\x1b[2J\x9b"
      "1m";
  const std::string data = dir.File(hostile);
  std::filesystem::create_directory(data);
  // The configuration cannot be opened: a directory stands in its place.
  std::filesystem::create_directory(data + "/TALLYMAN.CFG");
  TerminalSession session("cd " + Quoted(dir.path()) + " && TALLYMAN=\"$(printf " +
                          "'x\\033]2;PWNED\\007\\033[2J\\2331m')\" " + Quoted(TALLYMAN_BINARY));
  EXPECT_EQ(session.WaitForExit(), 1) << session.ScreenText();
  const std::string screen = session.ScreenText();
  EXPECT_NE(screen.find("** GENERAL PROGRAM FAILURE **"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nx?]2;PWNED??[2J?1m/TALLYMAN.CFG\n"), std::string::npos) << screen;
  EXPECT_EQ(session.Title().find("PWNED"), std::string::npos) << session.Title();
}

// A data directory without TALLYMAN.MNU: the forms come from the menu file installed beside the
// program (the build tree keeps one where make install puts it), and none is left behind.
TEST(TallymanTerminal, TheInstalledMenuFileServesADataDirectoryWithoutOne) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir, false, false);
  std::filesystem::remove(dir.File(common::kMenuFileName));
  TerminalSession session(TallymanIn(dir));
  ASSERT_TRUE(session.WaitForText("PRESS ANY KEY TO CONTINUE")) << session.ScreenText();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Menu Options")) << session.ScreenText();
  session.SendKeys({"S", "G"});
  EXPECT_TRUE(session.WaitForText("Default Net (zone:net):")) << session.ScreenText();
  EXPECT_FALSE(dir.Exists(common::kMenuFileName));
}

// 80 x 24 is the usual default size. An interactive start is refused with the size needed; an
// unattended compilation runs as it does from cron.
TEST(TallymanTerminal, SmallTerminalRefusesTheScreenButCompilesUnattended) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir, false, false);
  {
    TerminalSession session(TallymanIn(dir), 80, 24);
    EXPECT_EQ(session.WaitForExit(), 1) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("at least 80 columns by 25 rows"), std::string::npos)
        << session.ScreenText();
  }
  // A net of FidoNet with a list of its own, so the compilation has something to do.
  common::NetConfigRecord record;
  common::ReadNetConfig(dir.prefix(), {2, 250}, record);
  record.domain_name = common::FixedText("FIDONET", 40);
  SaveNetConfig(dir.prefix(), {2, 250}, record);
  dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                              dir.prefix() + "NODELIST\r\n");
  dir.Write("NODELIST.017",
            ";A test list\r\nHost,250,Net_250,London,Host_Sysop,1-555,9600,CM\r\n"
            ",1,First_Node,London,First_Sysop,1-555,9600\r\n\x1a");
  TerminalSession session(TallymanIn(dir, "NODELIST"), 80, 24);
  EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText() << dir.Read("TALLYMAN.LOG");
  EXPECT_NE(dir.Read("TALLYMAN.LOG").find("> Processed FIDONET nodelist #017"), std::string::npos)
      << dir.Read("TALLYMAN.LOG");
}

}  // namespace
}  // namespace billing
