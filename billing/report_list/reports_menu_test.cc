/*
 * Drives ReportsMenu through a scripted console on a temporary data directory. Each test checks
 * screen cells, the list file's bytes and the program runs the menu asks for. A test seeds the
 * list with AddReportEntry. It then either lets the menu end on ESC with every key consumed (Run),
 * or stops it while it waits for more keys (RunUntilWaiting) so the screen can be read
 * mid-session. The fixture plugs a recording program runner and a capturing printer into the state
 * and sets the current net, which reaches the runner as its second argument.
 */
#include "billing/report_list/reports_menu.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "billing/report_list/report_entry.h"
#include "common/records/record_bytes.h"
#include "platform/processes/printer.h"
#include "platform/processes/program_runner.h"
#include "platform/terminal/script_console.h"

namespace billing {
namespace {

class ReportsMenuTest : public ::testing::Test {
 protected:
  ReportsMenuTest() {
    // Net 2/250 shows up in the runner's arguments as 2:250.
    t_.state.current_net = {2, 250};
    t_.state.program_runner = &runner_;
    t_.state.printer = &printer_;
  }

  void AddEntries(int count) {
    for (int i = 1; i <= count; ++i) {
      AddReportEntry(t_.state.data_dir,
                     MakeReportEntry("Report " + std::to_string(i), "TMR-000" + std::to_string(i)));
    }
  }

  // Runs the list with keys; it must end (ESC) with every key used.
  void Run(std::vector<std::string> keys) {
    t_.console.AddKeys(keys);
    ReportsMenu(t_.state);
    EXPECT_EQ(t_.console.keys_left(), 0u);
  }
  // The console throws ScriptExhausted when the menu asks for a key after the last one, which
  // leaves the screen as the menu had it at that wait.
  void RunUntilWaiting(std::vector<std::string> keys) {
    t_.console.AddKeys(keys);
    EXPECT_THROW(ReportsMenu(t_.state), platform::ScriptExhausted);
  }

  // The slot whose row is highlighted (15 on 4), 0 for none.
  int HighlightedSlot() const {
    // Column 23 of row 6 + slot is the name's first letter, one right of the row's leading blank,
    // so it carries the highlight's background.
    for (int slot = 1; slot <= 13; ++slot) {
      if (t_.state.screen.CellAt(6 + slot, 23).background == 4) return slot;
    }
    return 0;
  }
  // Rows are numbered as the menu locates them, while substr offsets are zero-based, so screen
  // column 22 is offset 21.
  std::string Row(int row) const { return t_.state.screen.RowText(row); }
  std::string ListFileBytes() const { return t_.dir.Read(kReportListFileName); }

  TestState t_;
  platform::RecordingProgramRunner runner_;
  platform::CapturingPrinter printer_;
};

TEST_F(ReportsMenuTest, DrawsTheBoxAndTheEntries) {
  AddEntries(2);
  // A 40-character name, longer than the dialog's 36-character field, written straight into the
  // list.
  AddReportEntry(t_.state.data_dir, MakeReportEntry(std::string(40, 'L'), "TMR-0004"));
  RunUntilWaiting({});
  EXPECT_EQ(Row(5).substr(30, 17), "AVAILABLE REPORTS");
  EXPECT_EQ(Row(6).substr(19, 41), "\xC3" + std::string(39, '\xC4') + "\xB4");
  // Slot 1 on row 7: the leading blank, then the name padded to 36.
  EXPECT_EQ(Row(7).substr(21, 37), " Report 1" + std::string(28, ' '));
  EXPECT_EQ(Row(8).substr(22, 8), "Report 2");
  // A 40-character name written by another tool shows its first 36.
  EXPECT_EQ(Row(9).substr(22, 38), std::string(36, 'L') + " \xB3");
  EXPECT_EQ(HighlightedSlot(), 1);
  EXPECT_NE(Row(25).find("(A) to Add a New Report, (D) to Delete This Report, ENTER executes, "
                         "ESC Exits"),
            std::string::npos);
}

TEST_F(ReportsMenuTest, UpAndDownWrapAround) {
  AddEntries(3);
  // Each call starts a fresh menu on slot 1, so a single UP wraps to the last used slot, 3, and
  // three DOWNs come round to 1 again.
  RunUntilWaiting({"UP"});
  EXPECT_EQ(HighlightedSlot(), 3);
  RunUntilWaiting({"UP", "DOWN"});
  EXPECT_EQ(HighlightedSlot(), 1);
  RunUntilWaiting({"DOWN", "DOWN"});
  EXPECT_EQ(HighlightedSlot(), 3);
  RunUntilWaiting({"DOWN", "DOWN", "DOWN"});
  EXPECT_EQ(HighlightedSlot(), 1);
}

TEST_F(ReportsMenuTest, AnEmptyListRunsAndMovesNothing) {
  // Every key but ESC needs an entry, so each is ignored and ESC alone ends the menu.
  Run({"ENTER", "UP", "DOWN", "D", "ESC"});
  EXPECT_TRUE(runner_.runs().empty());
  EXPECT_EQ(HighlightedSlot(), 0);
  EXPECT_EQ(t_.dir.Size(kReportListFileName), 0);
}

TEST_F(ReportsMenuTest, EscRestoresTheScreenUnderTheList) {
  // Text standing where the box will be drawn; it comes back only because the screen was saved to
  // page 1 on entry.
  t_.state.screen.Locate(7, 30);
  t_.state.screen.Print("the main menu");
  Run({"ESC"});
  EXPECT_EQ(Row(7).substr(29, 13), "the main menu");
}

TEST_F(ReportsMenuTest, AddsAnEntryAfterYes) {
  Run(KeyScript({"A", "Financial status", "{ENTER}", "TMR-0001", "{ENTER}", "Y", "{ESC}"}));
  // One 48-byte record: the menu name padded to 40, then the program name in 8.
  EXPECT_EQ(ListFileBytes(), common::FixedText("Financial status", 40) + "TMR-0001");
}

TEST_F(ReportsMenuTest, TheAddDialogAsksAgainForAProgramNameItRefuses) {
  // Each name is refused by IsValidProgramName, so after ENTER the dialog waits on the same field
  // instead of moving on to the y/n question.
  for (const char* name : {"a;b", "../x", "TMR 1", "X.EXE"}) {
    RunUntilWaiting(KeyScript({"A", "Status", "{ENTER}", name, "{ENTER}"}));
    EXPECT_NE(Row(25).find("A program name is 1 to 8 letters, digits"), std::string::npos) << name;
    // The dialog is still open on the program name: ESC ends it, adds nothing, and a second ESC
    // leaves the list.
    Run(KeyScript({"A", "Status", "{ENTER}", name, "{ENTER}", "{ESC}", "{ESC}"}));
    EXPECT_EQ(t_.dir.Size(kReportListFileName), 0) << name;
  }
  // A good name after a refused one is taken.
  Run(KeyScript({"A", "Status", "{ENTER}", "a;b", "{ENTER}", "tmr_3", "{ENTER}", "Y", "{ESC}"}));
  // The accepted name is stored in the case typed, padded to 8 characters.
  EXPECT_EQ(ListFileBytes(), common::FixedText("Status", 40) + "tmr_3   ");
}

TEST_F(ReportsMenuTest, EscOrAnEmptyFieldAddsNothingAndKeepsTheList) {
  // In order: ESC on the name, an empty name, ESC on the program, an empty program, N at the
  // question and ESC at the question; the last ESC leaves the list.
  Run(KeyScript({"A",        "{ESC}",    "A",       "{ENTER}", "A",       "Status", "{ENTER}",
                 "{ESC}",    "A",        "Status",  "{ENTER}", "{ENTER}", "A",      "Status",
                 "{ENTER}",  "TMR-0001", "{ENTER}", "N",       "A",       "Status", "{ENTER}",
                 "TMR-0001", "{ENTER}",  "{ESC}",   "{ESC}"}));
  EXPECT_EQ(t_.dir.Size(kReportListFileName), 0);
}

TEST_F(ReportsMenuTest, AIsNotOfferedWithThirteenEntries) {
  // A full list, so the add dialog is not offered.
  AddEntries(13);
  const std::string before = ListFileBytes();
  // "A" does nothing: the keys after it are the list's own.
  Run({"A", "ESC"});
  EXPECT_EQ(ListFileBytes(), before);
}

TEST_F(ReportsMenuTest, DeleteAsksAndRemovesTheHighlightedEntry) {
  AddEntries(3);
  // DOWN lights slot 2. D then N and D then ESC keep it, and D then Y removes it.
  Run({"DOWN", "D", "N", "D", "ESC", "D", "Y", "ESC"});
  const ReportList list = ReadReportList(t_.state.data_dir);
  EXPECT_EQ(list.entry_count, 2);
  EXPECT_EQ(list.menu_names[0], "Report 1");
  EXPECT_EQ(list.menu_names[1], "Report 3");
  // After the delete the file holds 13 records of 48 bytes, more than the three that were added.
  EXPECT_EQ(t_.dir.Size(kReportListFileName), 13 * 48);
}

TEST_F(ReportsMenuTest, EnterRunsTheHighlightedEntryAndTheListComesBack) {
  AddEntries(2);
  // The recording runner writes no text, so the run ends on the failure box; a key and the
  // list is back, its highlight where it was.
  Run({"DOWN", "ENTER", "ENTER", "ESC"});
  // The runner got slot 2's program and the net written as zone:net.
  EXPECT_EQ(runner_.runs(), (std::vector<std::vector<std::string>>{{"TMR-0002", "2:250"}}));
  // A second session stops at the wait after the failure box, to show that slot 2 is still lit and
  // its row redrawn.
  RunUntilWaiting({"DOWN", "ENTER", "ENTER"});
  EXPECT_EQ(HighlightedSlot(), 2);
  EXPECT_EQ(Row(8).substr(22, 8), "Report 2");
}

}  // namespace
}  // namespace billing
