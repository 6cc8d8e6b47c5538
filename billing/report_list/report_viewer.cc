#include "billing/report_list/report_viewer.h"

#include <optional>
#include <string>
#include <vector>

#include "billing/accounts/pending_queue.h"
#include "billing/frame/failure_screen.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/pick_list.h"
#include "billing/frame/title_screen.h"
#include "billing/report_list/forwarded_report.h"
#include "billing/report_list/report_dialogs.h"
#include "billing/report_list/report_entry.h"
#include "billing/report_list/schedule_file.h"
#include "common/box_drawing.h"
#include "common/value_routines.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/printer.h"
#include "platform/program_runner.h"
#include "platform/text_file.h"

namespace billing {

namespace {

constexpr int kPromptRow = 14;
constexpr int kPromptColumn = 34;
constexpr int kPromptWidth = 12;
constexpr int kViewTopRow = 6;
constexpr int kViewWidth = 79;
constexpr int kViewPageLines = 13;

enum class ActionEnd { kBackToView, kEndViewer };

struct Viewer {
  BillingState& state;
  std::string program;
  std::vector<std::string> lines;
  // The address values of the last typed address: a text giving only part of an address keeps
  // the rest.
  float zone = 0.0f;
  float net = 0.0f;
  float node = 0.0f;
  float point = 0.0f;
  // Once printing has started, a failed action only ends itself.
  bool printing_started = false;
};

void Blank(platform::Screen& screen, int row, int column, int count) {
  screen.Locate(row, column);
  screen.Print(std::string(static_cast<size_t>(count), ' '));
}

void Write(platform::Screen& screen, int row, int column, std::string_view text) {
  screen.Locate(row, column);
  screen.Print(text);
}

void DrawActionBox(platform::Screen& screen, std::string_view title, int title_column) {
  common::DrawBox(screen, 10, 20, 15, 60, 15, 1);
  screen.Color(11, 1);
  Write(screen, 11, title_column, title);
  screen.Color(15, 1);
}

void ShowOneMoment(platform::Screen& screen) {
  screen.Color(15, 1);
  Write(screen, 14, 33, "One moment...");
}

// A box naming what failed and why; the caller decides whether the viewer ends.
ActionEnd ReportActionFailure(Viewer& viewer, std::string_view what, std::string_view file,
                              const platform::Failure& failure) {
  ShowFailureBox(viewer.state, {std::string(what), "File: " + BareFileName(file),
                                FailureMessage(failure.code()), failure.what()});
  return viewer.printing_started ? ActionEnd::kBackToView : ActionEnd::kEndViewer;
}

// A netmail address typed at the action's prompt; false when the operator gave none.
bool PromptNetmailAddress(Viewer& viewer) {
  for (;;) {
    std::string text = PromptText(viewer.state, kPromptRow, kPromptColumn, kPromptWidth);
    if (text.empty()) return false;
    if (ReadNetmailAddress(text, viewer.state.current_net, viewer.zone, viewer.net, viewer.node,
                           viewer.point)) {
      return true;
    }
    ShowStatusLine(viewer.state, kAddressRule);
  }
}

std::string TypedAddressText(const Viewer& viewer) {
  return common::FormatAddress({static_cast<int16_t>(viewer.zone), static_cast<int16_t>(viewer.net),
                                static_cast<int16_t>(viewer.node),
                                static_cast<int16_t>(viewer.point)});
}

bool ConfirmDestination(Viewer& viewer, int blank_column, int blank_count,
                        std::string_view address_text, std::string_view status) {
  platform::Screen& screen = viewer.state.screen;
  screen.Color(15, 1);
  Blank(screen, 13, blank_column, blank_count);
  Blank(screen, 14, blank_column, blank_count);
  Write(screen, 13, 27, "Forward to " + std::string(address_text) + "? ");
  ShowStatusLine(viewer.state, status);
  screen.Color(15, 1);
  return ReadAnswer(viewer.state, {"Y", "N", "ESC"}) == "Y";
}

ActionEnd ScheduleReport(Viewer& viewer) {
  BillingState& state = viewer.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "SCHEDULE PERIODIC REPORT", 28);
  screen.Color(7, 1);
  Write(screen, 13, 22, "Send via Echomail Forum or Netmail?");
  screen.Color(15, 1);
  Write(screen, 13, 31, "E");
  Write(screen, 13, 49, "N");
  const std::string how = ReadAnswer(state, {"E", "N", "ESC"});
  if (how == "ESC") return ActionEnd::kBackToView;

  ScheduleEntry entry;
  std::string address_text = "Echomail Forum";
  if (how == "N") {
    Write(screen, 13, 22, "  Enter the address to send it to  ");
    ShowStatusLine(state,
                   "Enter the network address of the system to periodically send this report to");
    if (!PromptNetmailAddress(viewer)) return ActionEnd::kBackToView;
    entry.zone = viewer.zone;
    entry.net = viewer.net;
    entry.node = viewer.node;
    entry.point = viewer.point;
    address_text = TypedAddressText(viewer);
  }
  if (!ConfirmDestination(viewer, 22, 37, address_text,
                          "Is this the correct node (or echomail) to forward to, yes or no?")) {
    return ActionEnd::kBackToView;
  }
  screen.Color(15, 1);
  Blank(screen, 13, 24, 33);
  Blank(screen, 14, 24, 33);
  Write(screen, 13, 22, "Enter the days of month to send on");
  ShowStatusLine(state, "Enter all the days of the month (1-31) that you wish to send this on");
  entry.days = PromptText(state, kPromptRow, kPromptColumn, kPromptWidth);
  if (entry.days.empty()) return ActionEnd::kBackToView;
  ShowOneMoment(screen);

  entry.program_name = viewer.program;
  const std::string control_file = state.DataFile(viewer.program + ".RCF");
  const std::string schedule_file = ScheduleFileName(state.data_dir, state.current_net);
  std::string working_file = control_file;
  try {
    std::optional<std::vector<std::string>> control =
        ReadReportControlFile(state.data_dir, viewer.program);
    if (!control) {
      // Without its control lines the entry would lack its count line: nothing is appended.
      screen.Color(15, 1);
      Blank(screen, 14, 22, 37);
      Write(screen, 14, 25, "This report cannot be scheduled");
      ShowStatusLine(state, "No complete " + viewer.program +
                                ".RCF was left by the report "
                                "program - press any key");
      GetKeyName(state);
      return ActionEnd::kBackToView;
    }
    entry.control_lines = std::move(*control);
    working_file = schedule_file;
    AppendScheduleEntry(schedule_file, entry);
  } catch (const platform::Failure& failure) {
    return ReportActionFailure(viewer, "The report was not scheduled.", working_file, failure);
  }
  return ActionEnd::kBackToView;
}

ActionEnd KillSchedules(Viewer& viewer) {
  BillingState& state = viewer.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "KILL PERIODIC REPORT", 30);
  Write(screen, 13, 22, "Kill all periodic reporting of this");
  Write(screen, 14, 22, "report, are you sure? ");
  ShowStatusLine(state, "Kill all the periodic reports relating to this report?");
  if (ReadAnswer(state, {"Y", "N", "ESC"}) != "Y") return ActionEnd::kBackToView;
  screen.Color(15, 1);
  Blank(screen, 13, 22, 36);
  Blank(screen, 14, 22, 36);
  ShowOneMoment(screen);
  const std::string schedule_file = ScheduleFileName(state.data_dir, state.current_net);
  try {
    KillResult result = KillScheduledReports(state.data_dir, schedule_file, viewer.program);
    if (result.outcome == KillResult::Outcome::kDamaged) {
      screen.Color(15, 1);
      Blank(screen, 14, 22, 36);
      Write(screen, 13, 22, "The schedule file is damaged;");
      Write(screen, 14, 22, "nothing was killed.");
      ShowStatusLine(state, BareFileName(schedule_file) +
                                " does not read as whole entries and was left as it is");
      GetKeyName(state);
    }
  } catch (const platform::Failure& failure) {
    return ReportActionFailure(viewer, "The schedules were not killed.",
                               state.DataFile(kScheduleRewriteFileName), failure);
  }
  return ActionEnd::kBackToView;
}

// Writes the ForwardedReportFile and queues its FileForwardRequest, addressed to the node of
// `request` (0, 0, 0, 0: the echomail forum), in the queue of queue_net.
ActionEnd ForwardReport(Viewer& viewer, const common::ZoneNet& queue_net, PendingEntry request) {
  BillingState& state = viewer.state;
  ShowOneMoment(state.screen);
  std::string working_file = state.DataFile("Z????.TMZ");
  try {
    const std::string name = WriteForwardedReportFile(state.data_dir, *state.clock, viewer.lines);
    working_file = state.DataFile(PendingQueueFileName(queue_net));
    // The companion processor opens the file by this path: the host's form of data directory +
    // name, so a data directory given with a DOS separator still names a file it can open.
    request.keyword = std::string(kFileForwardKeyword) + platform::HostPath(state.DataFile(name));
    request.date_form = PendingDateForm::kShort;
    request.number = int32_t{0};
    AppendPendingEntry(state, queue_net, request);
  } catch (const platform::Failure& failure) {
    return ReportActionFailure(viewer, "The report was not forwarded.", working_file, failure);
  }
  return ActionEnd::kBackToView;
}

ActionEnd ForwardByNetmail(Viewer& viewer) {
  BillingState& state = viewer.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "FORWARD REPORT", 33);
  Write(screen, 13, 24, "Enter the address to forward to");
  ShowStatusLine(state, "Enter the network address you would like to forward this report to");
  if (!PromptNetmailAddress(viewer)) return ActionEnd::kBackToView;
  if (!ConfirmDestination(viewer, 24, 33, TypedAddressText(viewer),
                          "Is this the correct network address to forward to?")) {
    return ActionEnd::kBackToView;
  }
  PendingEntry request;
  request.zone = viewer.zone;
  request.net = viewer.net;
  request.node = viewer.node;
  request.point = viewer.point;
  return ForwardReport(viewer, {viewer.zone, viewer.net}, request);
}

ActionEnd ForwardToEchomail(Viewer& viewer) {
  BillingState& state = viewer.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "FORWARD REPORT TO ECHOMAIL", 27);
  Write(screen, 13, 26, "Forward into echomail forum? ");
  ShowStatusLine(state, "Forward this report into the echomail 'forum'?");
  if (ReadAnswer(state, {"Y", "N", "ESC"}) != "Y") return ActionEnd::kBackToView;
  return ForwardReport(viewer, state.current_net, PendingEntry{});
}

ActionEnd PrintReport(Viewer& viewer) {
  BillingState& state = viewer.state;
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 14, 17, 19, 63, 15, 1);
  screen.Color(11, 1);
  Write(screen, 15, 34, "PRINT REPORT");
  screen.Color(15, 1);
  Write(screen, 17, 20, "Would you like to print it now (y/n)? ");
  ShowStatusLine(state, "Hit 'Y' to print the report, 'N' or 'ESC' to abort the print-out");
  if (ReadAnswer(state, {"Y", "N", "ESC"}) != "Y") return ActionEnd::kBackToView;
  screen.Color(15, 1);
  Blank(screen, 17, 18, 44);
  Blank(screen, 18, 18, 44);
  Write(screen, 17, 20, "Please prepare printer and then hit");
  Write(screen, 18, 20, "any key to print--ESC to abort.");
  if (common::UpperCase(GetKeyName(state)) == "ESC") return ActionEnd::kBackToView;
  viewer.printing_started = true;
  try {
    if (state.printer == nullptr) {
      throw platform::Failure(platform::kDeviceUnavailable, "no printer is set up");
    }
    state.printer->PrintLines(viewer.lines);
  } catch (const platform::Failure& failure) {
    ShowStatusLine(state, std::string("Printing stopped: ") + failure.what() + " - press a key");
    GetKeyName(state);
  }
  return ActionEnd::kBackToView;
}

// The report's lines in the pick list; the key that ended it is in state.last_key.
void ShowReportLines(Viewer& viewer) {
  // An empty report still shows one (blank) line, so that ENTER only restarts the view.
  static const std::vector<std::string> kBlankReport{""};
  PickFromList(viewer.state, viewer.lines.empty() ? kBlankReport : viewer.lines, "SKFPE",
               kViewTopRow, 1, kViewWidth, kViewPageLines, 1);
}

void ViewReport(Viewer& viewer) {
  BillingState& state = viewer.state;
  for (;;) {
    ShowStatusLine(state,
                   "Scroll through report, Print, Forward, Schedule, or Kill Scheduled Reports");
    ShowReportLines(viewer);
    const std::string key = state.last_key;
    if (key == "ESC") break;
    if (key == "ENTER") continue;
    state.screen.CopyPage(0, 2);
    ActionEnd end = ActionEnd::kBackToView;
    if (key == "S") end = ScheduleReport(viewer);
    if (key == "K") end = KillSchedules(viewer);
    if (key == "F") end = ForwardByNetmail(viewer);
    if (key == "E") end = ForwardToEchomail(viewer);
    if (key == "P") end = PrintReport(viewer);
    state.screen.CopyPage(2, 0);
    if (end == ActionEnd::kEndViewer) break;
  }
}

void ShowProgramFailure(BillingState& state, std::string_view program, std::string_view reason) {
  ShowFailureBox(state,
                 {"Report program " + std::string(program) + " failed", std::string(reason)});
}

void DrawViewerFrame(platform::Screen& screen) {
  screen.Color(15, 1);
  Blank(screen, 5, 1, 1200);
  Write(screen, 5, 1, std::string(80, '\xCD'));
  Write(screen, 20, 1, std::string(80, '\xCD'));
  Write(screen, 7, 28, "Reading Report File...");
  screen.Color(7, 1);
  Write(screen, 23, 12, "Print Report   Forward Report via NetMail   Schedule Report");
  Write(screen, 24, 12, "Kill Scheduled Reports                     Echomail Forward");
  screen.Color(15, 1);
  Write(screen, 23, 12, "P");
  Write(screen, 23, 27, "F");
  Write(screen, 23, 56, "S");
  Write(screen, 24, 12, "K");
  Write(screen, 24, 55, "E");
}

// Runs the program and reads the text it left; nothing (after a box saying why) when it failed.
std::optional<std::vector<std::string>> MakeReport(BillingState& state,
                                                   const std::string& program) {
  const std::string text_file = state.DataFile(program + ".TXT");
  try {
    // A text left by an earlier run must never pass for this run's report.
    platform::DeleteFileIfPresent(text_file);
  } catch (const platform::Failure& failure) {
    ShowProgramFailure(
        state, program,
        "the old " + program + ".TXT cannot be removed: " + FailureMessage(failure.code()));
    return std::nullopt;
  }
  state.console->Show(state.screen);
  platform::ProgramOutcome outcome;
  if (state.program_runner == nullptr) {
    outcome.not_started_reason = "no way to start programs";
  } else {
    outcome = state.program_runner->Run(
        {program, common::ZoneNetText(state.current_net.zone, state.current_net.net)});
  }
  if (!outcome.succeeded()) {
    ShowProgramFailure(state, program, "It " + outcome.Describe() + ".");
    return std::nullopt;
  }
  if (!platform::FileExists(text_file)) {
    ShowProgramFailure(state, program, "It left no report text " + program + ".TXT.");
    return std::nullopt;
  }
  DrawViewerFrame(state.screen);
  try {
    return platform::ReadTextLines(text_file);
  } catch (const platform::Failure& failure) {
    ShowProgramFailure(state, program,
                       program + ".TXT cannot be read: " + FailureMessage(failure.code()));
    return std::nullopt;
  }
}

}  // namespace

void RunReport(BillingState& state, int slot) {
  if (slot < 1 || slot > kReportSlotCount) return;
  std::optional<ReportEntry> entry = ReadReportEntry(state.data_dir, slot);
  if (!entry || common::TrimText(entry->menu_name).empty()) return;
  const std::string program = common::TrimText(entry->program_name);

  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 10, 20, 12, 60, 15, 4);
  Write(screen, 11, 25, "Executing Report Generator...");
  if (!IsValidProgramName(program)) {
    // Another tool may have written the list: such a name is never run.
    ShowProgramFailure(state, program, kProgramNameRule);
    return;
  }
  std::optional<std::vector<std::string>> lines = MakeReport(state, program);
  if (!lines) return;
  Viewer viewer{state, program, std::move(*lines)};
  ViewReport(viewer);
}

}  // namespace billing
