/*
 * Runs the AVAILABLE REPORTS box. It reads the report list from the data directory, draws every
 * slot as a row, and loops on keys that move a highlight over the used slots, run the highlighted
 * report, or open the add and delete dialogs. The screen under the box is saved to page 1 on entry
 * and copied back on ESC. Each dialog saves the current screen to page 2 and puts it back when it
 * closes. When a dialog reports a change, the loop reads the file again, redraws every row and
 * puts the highlight back on the first used slot.
 */
#include "billing/report_list/reports_menu.h"

#include "billing/frame/field_editor.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/report_list/report_dialogs.h"
#include "billing/report_list/report_entry.h"
#include "billing/report_list/report_viewer.h"
#include "common/box_drawing.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// Screen column where each list row starts: the row's leading blank lands here and the name one
// column to the right.
constexpr int kListColumn = 22;
constexpr size_t kShownNameWidth = 36;

// Slot n sits on screen row 6 + n, so slot 1 is on row 7, just under the divider. The name is cut
// or blank-padded to 36, so a row always repaints the whole width of whatever name was there
// before.
void DrawSlotRow(BillingState& state, const ReportList& list, int slot, int fg, int bg) {
  platform::Screen& screen = state.screen;
  screen.Color(fg, bg);
  screen.Locate(6 + slot, kListColumn);
  screen.Print(" " +
               common::FixedText(list.menu_names[static_cast<size_t>(slot - 1)], kShownNameWidth));
}

// Rereads the list file on each call and draws every slot, unused ones included, in plain colours
// (15 on 1), so a removed entry's old text is painted over.
ReportList DrawReportList(BillingState& state) {
  ReportList list = ReadReportList(state.data_dir);
  for (int slot = 1; slot <= kReportSlotCount; ++slot) DrawSlotRow(state, list, slot, 15, 1);
  ShowStatusLine(state,
                 "(A) to Add a New Report, (D) to Delete This Report, ENTER executes, ESC Exits");
  return list;
}

// The used slot step slots away from slot, wrapping; a list with gaps (written by another tool)
// is walked over its entries only.
int StepToUsedSlot(const ReportList& list, int slot, int step) {
  // The walk makes at most one full turn, so with no used slot it ends on the slot it started
  // from. Example with slots 1 and 3 used: from 1 with step 1 it tries 2 (unused), then 3; from 1
  // with step -1 it wraps to the last slot and keeps going down until it reaches 3.
  for (int tried = 0; tried < kReportSlotCount; ++tried) {
    slot += step;
    if (slot > kReportSlotCount) slot = 1;
    if (slot < 1) slot = kReportSlotCount;
    if (list.SlotUsed(slot)) return slot;
  }
  return slot;
}

// Starting from the last slot and stepping forward makes slot 1 the first one tried, so the lowest
// used slot wins.
int FirstUsedSlot(const ReportList& list) { return StepToUsedSlot(list, kReportSlotCount, 1); }

// Returns true when an entry was added.
bool AddReportDialog(BillingState& state) {
  platform::Screen& screen = state.screen;
  // Page 2 keeps the list screen under the dialog and is copied back at the end whatever the
  // answers, so every way out leaves the list as it was.
  screen.CopyPage(0, 2);
  common::DrawBox(screen, 10, 15, 20, 65, 15, 1);
  screen.Locate(11, 32);
  screen.Print("ADD A NEW REPORT");
  screen.Color(11, 1);
  screen.Locate(13, 22);
  screen.Print("Enter the menu name for this report: ");
  ShowStatusLine(state, "Enter the name you wish to appear on the reports menu for this report");
  bool added = false;
  std::string menu_name = PromptText(state, 14, 22, static_cast<int>(kShownNameWidth));
  // An empty name ends the dialog at once; the tests reach this both with ESC and with a bare
  // ENTER.
  if (!menu_name.empty()) {
    screen.Color(11, 1);
    screen.Locate(16, 25);
    screen.Print("Enter the filename to execute");
    ShowStatusLine(state, "Enter the name of the external program (less the .EXE extention)");
    std::string program;
    // Asks again until the name passes IsValidProgramName or comes back empty. A refused name
    // leaves the rule on the status line while the same field is prompted again.
    for (;;) {
      program = PromptText(state, 17, 36, static_cast<int>(kProgramNameWidth));
      if (program.empty() || IsValidProgramName(program)) break;
      ShowStatusLine(state, kProgramNameRule);
    }
    if (!program.empty()) {
      screen.Color(11, 1);
      screen.Locate(19, 29);
      screen.Print("Add this report (y/n)?");
      ShowStatusLine(state, "Are you sure you want to add this report to the list?");
      if (ReadAnswer(state, {"Y", "N", "ESC"}) == "Y") {
        ShowStatusLine(state, "One moment... Adding report to the list...");
        // Only a Y answer writes. A nonzero result from AddReportEntry counts as added and makes
        // the caller redraw.
        added = AddReportEntry(state.data_dir, MakeReportEntry(menu_name, program)) != 0;
      }
    }
  }
  screen.CopyPage(2, 0);
  return added;
}

// Returns true when the entry was deleted.
bool DeleteReportDialog(BillingState& state, int slot) {
  platform::Screen& screen = state.screen;
  screen.CopyPage(0, 2);
  common::DrawBox(screen, 10, 20, 12, 60, 15, 1);
  screen.Locate(11, 23);
  screen.Print("DELETE REPORT: Are you sure (y/n)? ");
  bool deleted = false;
  if (ReadAnswer(state, {"Y", "N", "ESC"}) == "Y") {
    ShowStatusLine(state, "One moment... Removing report from the list...");
    // The highlighted slot is passed as is; the tests show the entries after it moving up one
    // slot.
    DeleteReportEntry(state.data_dir, slot);
    deleted = true;
  }
  screen.CopyPage(2, 0);
  return deleted;
}

}  // namespace

void ReportsMenu(BillingState& state) {
  platform::Screen& screen = state.screen;
  // Page 1 holds the screen under the box until ESC copies it back.
  screen.CopyPage(0, 1);
  common::DrawBox(screen, 4, 20, 20, 60, 15, 1);
  screen.Locate(5, 31);
  screen.Print("AVAILABLE REPORTS");
  screen.Locate(6, 20);
  screen.Print(common::BoxDivider(39));
  ReportList list = DrawReportList(state);
  // With an empty list this slot is never drawn or used, because every use below checks for
  // entries first.
  int highlighted = FirstUsedSlot(list);

  for (;;) {
    // With no entries, ENTER, D, UP and DOWN fall through and do nothing.
    const bool any = list.entry_count > 0;
    // The highlight (15 on 4) is drawn only while waiting for a key and is taken off before
    // acting. A dialog or report therefore opens over plain rows, and a redraw never leaves two
    // rows lit.
    if (any) DrawSlotRow(state, list, highlighted, 15, 4);
    std::string key = common::UpperCase(GetKeyName(state));
    if (any) DrawSlotRow(state, list, highlighted, 15, 1);

    bool changed = false;
    if (key == "ENTER" && any) {
      // RunReport draws over the list. The list screen as it stands is kept on page 1 and copied
      // back afterwards, and the highlight stays on the same slot.
      screen.CopyPage(0, 1);
      RunReport(state, highlighted);
      screen.CopyPage(1, 0);
    } else if (key == "A" && list.entry_count < kReportSlotCount) {
      changed = AddReportDialog(state);
    } else if (key == "D" && any) {
      changed = DeleteReportDialog(state, highlighted);
    } else if (key == "DOWN" && any) {
      highlighted = StepToUsedSlot(list, highlighted, 1);
    } else if (key == "UP" && any) {
      highlighted = StepToUsedSlot(list, highlighted, -1);
    } else if (key == "ESC") {
      screen.CopyPage(1, 0);
      return;
    }
    // The dialogs only write the file, so after a change the list is read again and the highlight
    // goes back to the first used slot.
    if (changed) {
      list = DrawReportList(state);
      highlighted = FirstUsedSlot(list);
    }
  }
}

}  // namespace billing
