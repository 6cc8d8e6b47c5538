// tallyman in a real terminal (tmux) against what a careless admin or a hostile terminal feeds
// it: escape sequences no key sends, a printer file that is a fifo nobody reads or a file of the
// data directory. Skipped where tmux is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "testing/temp_dir.h"
#include "testing/terminal_session.h"

namespace testing_support {
namespace {

#define SKIP_WITHOUT_TMUX() \
  if (!TerminalSession::Available()) GTEST_SKIP() << "tmux is not installed"

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A data directory with the menu file and one report list entry, the stand-in report program.
void PrepareDataDirectory(const TempDir& dir) {
  dir.Write("TALLYMAN.MNU", ReadFileBytes(TALLYMAN_MENU_FILE));
  dir.Write("TALLREP.DAT", std::string("Fake report") + std::string(29, ' ') + "FAKE-REP");
}

// tallyman started in dir, with the stand-in report program on PATH.
std::string TallymanIn(const TempDir& dir, const std::string& environment = "") {
  return "cd " + Quoted(dir.path()) + " && env TALLYMAN=" + Quoted(dir.path()) +
         " PATH=" + Quoted(std::string(FAKE_REPORT_DIR) + ":/usr/bin:/bin") + " " + environment +
         " " + Quoted(TALLYMAN_BINARY);
}

void StartAtTheMainMenu(TerminalSession& session) {
  ASSERT_TRUE(session.WaitForText("PRESS ANY KEY TO CONTINUE")) << session.ScreenText();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Menu Options")) << session.ScreenText();
  session.WaitForQuiet();
}

// Sequences no key sends, with numbers past any int and longer than any key: each is dropped
// whole, the menu stays as it was and no byte of them acts as a key. The program still ends
// normally, with no failure in the log.
TEST(TallymanInATerminal, EscapeSequencesOfHugeNumbersAreIgnoredAtTheMainMenu) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir);
  TerminalSession session(TallymanIn(dir));
  StartAtTheMainMenu(session);
  const std::vector<std::string> menu = session.Screen();
  for (const std::string& sequence :
       {std::string("\x1b[99999999999~"), std::string("\x1b[2147483648~"),
        "\x1b[" + std::string(100, '9') + "~", "\x1b[" + std::string(60, '1') + "v"}) {
    session.Type(sequence);
    session.WaitForQuiet();
    EXPECT_EQ(session.Screen(), menu) << session.ScreenText();
    EXPECT_EQ(session.WaitForExit(std::chrono::milliseconds(0)), -1) << session.ScreenText();
  }
  session.SendKeys({"x"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText();
  // The first start's bank file line, and no failure.
  EXPECT_EQ(ReadFileBytes(dir.File("TALLYMAN.LOG")).find("TALLYMAN.EXE"), std::string::npos);
}

// TALLYMAN_PRINTER naming TALLBANK.DAT (typed for TALLBANK.PRN) appended reports to the bank
// ledger, which then showed false credits: a printer file in the data directory, also through a
// link from elsewhere, is refused by name and the ledger keeps every byte.
TEST(TallymanInATerminal, APrinterFileInTheDataDirectoryIsRefused) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir);
  TempDir elsewhere;
  ASSERT_EQ(symlink(dir.File("TALLBANK.DAT").c_str(), elsewhere.File("bank.prn").c_str()), 0);
  for (const std::string& printer_file : {dir.File("TALLBANK.DAT"), elsewhere.File("bank.prn")}) {
    SCOPED_TRACE(printer_file);
    TerminalSession session(TallymanIn(dir, "TALLYMAN_PRINTER=" + Quoted(printer_file)));
    StartAtTheMainMenu(session);
    const std::string ledger = ReadFileBytes(dir.File("TALLBANK.DAT"));
    session.SendKeys({"v", "Enter"});
    ASSERT_TRUE(session.WaitForText("Fake report of net")) << session.ScreenText();
    session.SendKeys({"p", "y", "Enter"});
    ASSERT_TRUE(session.WaitForText("TALLBANK.DAT is in the data directory"))
        << session.ScreenText();
    EXPECT_TRUE(session.WaitForText("ERROR: Path/File Access Error")) << session.ScreenText();
    EXPECT_EQ(ReadFileBytes(dir.File("TALLBANK.DAT")), ledger);
    session.SendKeys({"Escape", "Escape", "Escape", "x"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText();
  }
}

// TALLYMAN_PRINTER names a fifo (outside the data directory, where no printer file may lie).
// Nobody reads it: the print dialog says so at once and ESC goes back to the report. Then a
// reader is there: the report goes through it.
TEST(TallymanInATerminal, AFifoPrinterNeverFreezesThePrintDialog) {
  SKIP_WITHOUT_TMUX();
  TempDir dir;
  PrepareDataDirectory(dir);
  TempDir spool;
  ASSERT_EQ(mkfifo(spool.File("PRINTER").c_str(), 0600), 0);
  TerminalSession session(TallymanIn(dir, "TALLYMAN_PRINTER=" + Quoted(spool.File("PRINTER"))));
  StartAtTheMainMenu(session);
  session.SendKeys({"v", "Enter"});
  ASSERT_TRUE(session.WaitForText("Fake report of net")) << session.ScreenText();
  session.SendKeys({"p", "y", "Enter"});
  ASSERT_TRUE(
      session.WaitForText("The printer did not take the report:", 1, std::chrono::seconds(5)))
      << session.ScreenText();
  EXPECT_TRUE(session.WaitForText("ERROR: Device unavailable")) << session.ScreenText();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForText("Scroll through report")) << session.ScreenText();
  EXPECT_EQ(session.ScreenText().find("PRINT REPORT"), std::string::npos) << session.ScreenText();

  platform::FileDescriptor reader(open(spool.File("PRINTER").c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader.is_open());
  session.SendKeys({"p", "y", "Enter"});
  ASSERT_TRUE(session.WaitForText("Scroll through report")) << session.ScreenText();
  session.WaitForQuiet();
  char buffer[4096];
  const ssize_t got = read(reader.get(), buffer, sizeof buffer);
  EXPECT_NE(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0).find("Fake report of net"),
            std::string::npos);

  session.SendKeys({"Escape", "Escape", "x"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText();
}

}  // namespace
}  // namespace testing_support
