/*
 * Runs one report program from the list and shows the text it writes. RunReport reads the slot and
 * checks the program name. MakeReport then removes any old <program>.TXT, runs the program with
 * the current net's text, and reads the new text; any failure there shows a box and ends the run.
 * ViewReport loops over the lines in a pick list. The keys S, K, F, E and P hand the ReportView to
 * the matching action, with the screen copied between pages 0 and 2 around it. ESC, or an action
 * that returns kEndViewer, leaves the viewer.
 */
#include "billing/report_list/report_viewer.h"

#include <optional>
#include <string>
#include <vector>

#include "billing/frame/failure_screen.h"
#include "billing/frame/pick_list.h"
#include "billing/frame/title_screen.h"
#include "billing/report_list/report_actions.h"
#include "billing/report_list/report_dialogs.h"
#include "billing/report_list/report_entry.h"
#include "common/box_drawing.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/text_file.h"
#include "platform/processes/program_runner.h"
#include "platform/terminal/shown_text.h"

namespace billing {

namespace {

constexpr int kViewTopRow = 6;
constexpr int kViewWidth = 79;
// The view takes rows 6 to 18, 13 lines, between the ruled lines drawn on rows 5 and 20.
constexpr int kViewPageLines = 13;

void ShowReportLines(ReportView& view) {
  // An empty report still shows one (blank) line, so that ENTER only restarts the view.
  static const std::vector<std::string> kBlankReport{""};
  // The pick list may end on one of "SKFPE"; ViewReport reads the key that ended it from
  // state.last_key.
  PickFromList(view.state, view.lines.empty() ? kBlankReport : view.lines, "SKFPE", kViewTopRow, 1,
               kViewWidth, kViewPageLines, 1);
}

void ViewReport(ReportView& view) {
  BillingState& state = view.state;
  for (;;) {
    ShowStatusLine(state,
                   "Scroll through report, Print, Forward, Schedule, or Kill Scheduled Reports");
    ShowReportLines(view);
    const std::string key = state.last_key;
    if (key == "ESC") break;
    // ENTER shows the list again from its first line.
    if (key == "ENTER") continue;
    // The screen is copied between pages 0 and 2 around each action, so the report view comes back
    // as it was after any dialog.
    state.screen.CopyPage(0, 2);
    // Any other key keeps kBackToView, so the loop shows the view again.
    ActionEnd end = ActionEnd::kBackToView;
    if (key == "S") end = ScheduleReport(view);
    if (key == "K") end = KillSchedules(view);
    if (key == "F") end = ForwardByNetmail(view);
    if (key == "E") end = ForwardToEchomail(view);
    if (key == "P") end = PrintReport(view);
    state.screen.CopyPage(2, 0);
    if (end == ActionEnd::kEndViewer) break;
  }
}

// detail: what the program said of its failure (the last line of its error stream), from
// outside and so shown as outside text is.
void ShowReportProgramFailure(BillingState& state, std::string_view program,
                              std::string_view reason, std::string_view detail = {}) {
  std::vector<std::string> lines{"Report program " + std::string(program) + " failed",
                                 std::string(reason)};
  // ShownText shows control bytes as '?', as the escape-sequence case in the viewer tests checks.
  if (!detail.empty()) lines.push_back(platform::ShownText(detail));
  ShowFailureBox(state, lines);
}

void DrawViewerFrame(platform::Screen& screen) {
  screen.Color(15, 1);
  screen.BlankAt(5, 1, 1200);
  screen.PrintAt(5, 1, std::string(80, '\xCD'));
  screen.PrintAt(20, 1, std::string(80, '\xCD'));
  screen.PrintAt(7, 28, "Reading Report File...");
  screen.Color(7, 1);
  screen.PrintAt(23, 12, "Print Report   Forward Report via NetMail   Schedule Report");
  screen.PrintAt(24, 12, "Kill Scheduled Reports                     Echomail Forward");
  screen.Color(15, 1);
  // The first letter of each label is printed again in colour 15 over the grey text to mark its
  // key.
  screen.PrintAt(23, 12, "P");
  screen.PrintAt(23, 27, "F");
  screen.PrintAt(23, 56, "S");
  screen.PrintAt(24, 12, "K");
  screen.PrintAt(24, 55, "E");
}

// Runs the program and reads the text it left; nothing (after a box saying why) when it failed.
std::optional<std::vector<std::string>> MakeReport(BillingState& state,
                                                   const std::string& program) {
  const std::string text_file = state.DataFile(program + ".TXT");
  try {
    // A text left by an earlier run must never pass for this run's report.
    platform::DeleteFileIfPresent(text_file);
  } catch (const platform::Failure& failure) {
    ShowReportProgramFailure(
        state, program,
        "the old " + program + ".TXT cannot be removed: " + FailureMessage(failure.code()));
    return std::nullopt;
  }
  // The screen is shown before the run so that the "Executing" box stays in view while the program
  // works.
  state.console->Show(state.screen);
  platform::ProgramOutcome outcome;
  // With no runner the outcome carries only a not-started reason, so the same failure path below
  // reports it.
  if (state.program_runner == nullptr) {
    outcome.not_started_reason = "no way to start programs";
  } else {
    // The program gets its name and the current net as text, e.g. "2:250".
    outcome = state.program_runner->Run({program, common::ZoneNetText(state.current_net)});
  }
  if (!outcome.succeeded()) {
    ShowReportProgramFailure(state, program, "It " + outcome.Describe() + ".",
                             outcome.last_error_line);
    return std::nullopt;
  }
  // A clean exit alone is not enough. Because the old text was deleted first, any file found here
  // comes from this run.
  if (!platform::FileExists(text_file)) {
    ShowReportProgramFailure(state, program, "It left no report text " + program + ".TXT.");
    return std::nullopt;
  }
  // The frame is drawn only after every check has passed, so a failure box never sits inside the
  // viewer frame.
  DrawViewerFrame(state.screen);
  try {
    return platform::ReadTextLines(text_file);
  } catch (const platform::Failure& failure) {
    ShowReportProgramFailure(state, program,
                             program + ".TXT cannot be read: " + FailureMessage(failure.code()));
    return std::nullopt;
  }
}

}  // namespace

// A slot outside 1 to 13, one past the end of the file, or one with an empty menu name returns
// without drawing anything.
void RunReport(BillingState& state, int slot) {
  if (slot < 1 || slot > kReportSlotCount) return;
  std::optional<ReportEntry> entry = ReadReportEntry(state.data_dir, slot);
  if (!entry || common::TrimText(entry->menu_name).empty()) return;
  const std::string program = common::TrimText(entry->program_name);

  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 10, 20, 12, 60, 15, 4);
  screen.PrintAt(11, 25, "Executing Report Generator...");
  // The box is drawn first, so a refused name shows its failure over the "Executing" box.
  if (!IsValidProgramName(program)) {
    // Another tool may have written the list: such a name is never run.
    ShowReportProgramFailure(state, program, kProgramNameRule);
    return;
  }
  std::optional<std::vector<std::string>> lines = MakeReport(state, program);
  if (!lines) return;
  // The view holds the state, the trimmed program name and the report lines for every action that
  // follows.
  ReportView view{state, program, std::move(*lines)};
  ViewReport(view);
}

}  // namespace billing
