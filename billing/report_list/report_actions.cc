/*
 * Carries out the report viewer's actions on the report it shows. Scheduling builds an entry from
 * the typed destination, the typed days and the program's control lines, and appends it to the
 * current net's schedule file. Killing removes that program's entries from the same file. Both
 * forwards write a ForwardedReportFile and append a pending entry naming it to a net's queue, and
 * printing hands the lines to the printer. Every file failure goes through ReportActionFailure,
 * which ends the viewer unless printing has started in this run.
 */
#include "billing/report_list/report_actions.h"

#include <optional>
#include <string>
#include <vector>

#include "billing/frame/failure_screen.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/pending_queue.h"
#include "billing/report_list/forwarded_report.h"
#include "billing/report_list/report_dialogs.h"
#include "billing/report_list/schedule_file.h"
#include "common/box_drawing.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/processes/printer.h"

namespace billing {

namespace {

// The typed field sits inside the box DrawActionBox draws, 12 columns wide from column 34 on row
// 14.
constexpr int kPromptRow = 14;
constexpr int kPromptColumn = 34;
constexpr int kPromptWidth = 12;

// Frames rows 10 to 15, columns 20 to 60, puts the title in colour 11 on 1, and leaves colour 15
// on 1 set for the caller's text.
void DrawActionBox(platform::Screen& screen, std::string_view title, int title_column) {
  common::DrawBox(screen, 10, 20, 15, 60, 15, 1);
  screen.Color(11, 1);
  screen.PrintAt(11, title_column, title);
  screen.Color(15, 1);
}

// Written over the prompt row while the file work runs.
void ShowOneMoment(platform::Screen& screen) {
  screen.Color(15, 1);
  screen.PrintAt(14, 33, "One moment...");
}

// A box naming what failed and why; the caller decides whether the viewer ends.
ActionEnd ReportActionFailure(ReportView& view, std::string_view what, std::string_view file,
                              const platform::Failure& failure) {
  // Only the bare file name is shown, without its directory.
  ShowFailureBox(view.state, {std::string(what), "File: " + BareFileName(file),
                              FailureMessage(failure.code()), failure.what()});
  // Once printing has started, a file failure ends only this action; before that it ends the
  // viewer.
  return view.printing_started ? ActionEnd::kBackToView : ActionEnd::kEndViewer;
}

// A netmail address typed at the action's prompt; nothing when the operator gave none.
std::optional<common::TypedAddress> PromptNetmailAddress(ReportView& view) {
  for (;;) {
    // An empty result covers ESC, IT or a blank entry, and each of them cancels the action.
    std::string text = PromptText(view.state, kPromptRow, kPromptColumn, kPromptWidth);
    if (text.empty()) return std::nullopt;
    if (std::optional<common::TypedAddress> address =
            ReadNetmailAddress(text, view.state.current_net)) {
      return address;
    }
    // Text that does not read as a valid address shows the address rule and prompts again, so the
    // loop ends only on a valid address or on a cancel.
    ShowStatusLine(view.state, kAddressRule);
  }
}

// A netmail address's parts are whole and within a record's range: shown as a record's address.
std::string TypedAddressText(const common::TypedAddress& address) {
  return common::FormatAddress(common::ToNodeAddress(address));
}

// Rows 13 and 14 are cleared over the given columns before the question; only Y confirms, while N
// and ESC both decline.
bool ConfirmDestination(ReportView& view, int blank_column, int blank_count,
                        std::string_view address_text, std::string_view status) {
  platform::Screen& screen = view.state.screen;
  screen.Color(15, 1);
  screen.BlankAt(13, blank_column, blank_count);
  screen.BlankAt(14, blank_column, blank_count);
  screen.PrintAt(13, 27, "Forward to " + std::string(address_text) + "? ");
  ShowStatusLine(view.state, status);
  screen.Color(15, 1);
  return ReadAnswer(view.state, {"Y", "N", "ESC"}) == "Y";
}

// Writes the ForwardedReportFile and queues its FileForwardRequest, addressed to the node of
// `request` (0, 0, 0, 0: the echomail forum), in the queue of queue_net.
ActionEnd ForwardReport(ReportView& view, const common::ZoneNet& queue_net, PendingEntry request) {
  BillingState& state = view.state;
  ShowOneMoment(state.screen);
  // Until a name has been written, a failure box names the pattern of the forwarded file.
  std::string working_file = state.DataFile("Z????.TMZ");
  try {
    const std::string name = WriteForwardedReportFile(state.data_dir, *state.clock, view.lines);
    // From here on a failure concerns the pending queue file, so the failure box names that file.
    working_file = state.DataFile(PendingQueueFileName(queue_net));
    // The companion processor opens the file by this path: the host's form of data directory +
    // name, so a data directory given with a DOS separator still names a file it can open.
    request.keyword = std::string(kFileForwardKeyword) + platform::HostPath(state.DataFile(name));
    request.date_form = PendingDateForm::kShort;
    request.number = int32_t{0};
    // The entry keeps the address the caller set; an empty PendingEntry from the echomail forward
    // stays 0, 0, 0, 0.
    AppendPendingEntry(state, queue_net, request);
  } catch (const platform::Failure& failure) {
    return ReportActionFailure(view, "The report was not forwarded.", working_file, failure);
  }
  return ActionEnd::kBackToView;
}

}  // namespace

ActionEnd ScheduleReport(ReportView& view) {
  BillingState& state = view.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "SCHEDULE PERIODIC REPORT", 28);
  screen.Color(7, 1);
  screen.PrintAt(13, 22, "Send via Echomail Forum or Netmail?");
  screen.Color(15, 1);
  // Reprinting the E of Echomail at column 31 and the N of Netmail at column 49 in colour 15 picks
  // out the answer keys in the grey question.
  screen.PrintAt(13, 31, "E");
  screen.PrintAt(13, 49, "N");
  const std::string how = ReadAnswer(state, {"E", "N", "ESC"});
  if (how == "ESC") return ActionEnd::kBackToView;

  ScheduleEntry entry;
  // An echomail schedule leaves entry.destination at its default and only changes the text shown
  // for confirmation.
  std::string address_text = "Echomail Forum";
  if (how == "N") {
    // Padded with blanks so it covers the whole question printed at the same spot.
    screen.PrintAt(13, 22, "  Enter the address to send it to  ");
    ShowStatusLine(state,
                   "Enter the network address of the system to periodically send this report to");
    std::optional<common::TypedAddress> address = PromptNetmailAddress(view);
    if (!address) return ActionEnd::kBackToView;
    entry.destination = *address;
    address_text = TypedAddressText(*address);
  }
  if (!ConfirmDestination(view, 22, 37, address_text,
                          "Is this the correct node (or echomail) to forward to, yes or no?")) {
    return ActionEnd::kBackToView;
  }
  screen.Color(15, 1);
  // Clears what the confirmation left on rows 13 and 14 before the days prompt.
  screen.BlankAt(13, 24, 33);
  screen.BlankAt(14, 24, 33);
  screen.PrintAt(13, 22, "Enter the days of month to send on");
  ShowStatusLine(state, "Enter all the days of the month (1-31) that you wish to send this on");
  // The days are stored as typed, without checking; an empty result abandons the schedule.
  entry.days = PromptText(state, kPromptRow, kPromptColumn, kPromptWidth);
  if (entry.days.empty()) return ActionEnd::kBackToView;
  ShowOneMoment(screen);

  entry.program_name = view.program;
  const std::string control_file = state.DataFile(view.program + ".RCF");
  const std::string schedule_file = ScheduleFileName(state.data_dir, state.current_net);
  // Until the control file has been read, a failure box names the control file.
  std::string working_file = control_file;
  try {
    std::optional<std::vector<std::string>> control =
        ReadReportControlFile(state.data_dir, view.program);
    // An incomplete or missing .RCF is not a failure: the operator is told, and the schedule file
    // is left untouched.
    if (!control) {
      // Without its control lines the entry would lack its count line: nothing is appended.
      screen.Color(15, 1);
      screen.BlankAt(14, 22, 37);
      screen.PrintAt(14, 25, "This report cannot be scheduled");
      ShowStatusLine(state, "No complete " + view.program +
                                ".RCF was left by the report "
                                "program - press any key");
      GetKeyName(state);
      return ActionEnd::kBackToView;
    }
    entry.control_lines = std::move(*control);
    // Only after the read succeeds does a failure name the schedule file.
    working_file = schedule_file;
    AppendScheduleEntry(schedule_file, entry);
  } catch (const platform::Failure& failure) {
    return ReportActionFailure(view, "The report was not scheduled.", working_file, failure);
  }
  return ActionEnd::kBackToView;
}

ActionEnd KillSchedules(ReportView& view) {
  BillingState& state = view.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "KILL PERIODIC REPORT", 30);
  screen.PrintAt(13, 22, "Kill all periodic reporting of this");
  screen.PrintAt(14, 22, "report, are you sure? ");
  ShowStatusLine(state, "Kill all the periodic reports relating to this report?");
  // Anything but Y, including N and ESC, leaves the schedules alone.
  if (ReadAnswer(state, {"Y", "N", "ESC"}) != "Y") return ActionEnd::kBackToView;
  screen.Color(15, 1);
  screen.BlankAt(13, 22, 36);
  screen.BlankAt(14, 22, 36);
  ShowOneMoment(screen);
  const std::string schedule_file = ScheduleFileName(state.data_dir, state.current_net);
  try {
    KillResult result = KillScheduledReports(schedule_file, view.program);
    // A damaged file is left unchanged and the operator must press a key; every other outcome
    // returns to the view without a message.
    if (result.outcome == KillResult::Outcome::kDamaged) {
      screen.Color(15, 1);
      screen.BlankAt(14, 22, 36);
      screen.PrintAt(13, 22, "The schedule file is damaged;");
      screen.PrintAt(14, 22, "nothing was killed.");
      ShowStatusLine(state, BareFileName(schedule_file) +
                                " does not read as whole entries and was left as it is");
      GetKeyName(state);
    }
  } catch (const platform::Failure& failure) {
    return ReportActionFailure(view, "The schedules were not killed.", schedule_file, failure);
  }
  return ActionEnd::kBackToView;
}

ActionEnd ForwardByNetmail(ReportView& view) {
  BillingState& state = view.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "FORWARD REPORT", 33);
  screen.PrintAt(13, 24, "Enter the address to forward to");
  ShowStatusLine(state, "Enter the network address you would like to forward this report to");
  std::optional<common::TypedAddress> address = PromptNetmailAddress(view);
  if (!address) return ActionEnd::kBackToView;
  if (!ConfirmDestination(view, 24, 33, TypedAddressText(*address),
                          "Is this the correct network address to forward to?")) {
    return ActionEnd::kBackToView;
  }
  PendingEntry request;
  request.address = *address;
  // The request goes to the queue of the address's own zone and net, which need not be the current
  // net.
  return ForwardReport(view, address->zone_net(), request);
}

ActionEnd ForwardToEchomail(ReportView& view) {
  BillingState& state = view.state;
  platform::Screen& screen = state.screen;
  DrawActionBox(screen, "FORWARD REPORT TO ECHOMAIL", 27);
  screen.PrintAt(13, 26, "Forward into echomail forum? ");
  ShowStatusLine(state, "Forward this report into the echomail 'forum'?");
  if (ReadAnswer(state, {"Y", "N", "ESC"}) != "Y") return ActionEnd::kBackToView;
  // Echomail uses the current net's queue and a default entry, which ForwardReport addresses to
  // the forum.
  return ForwardReport(view, state.current_net, PendingEntry{});
}

ActionEnd PrintReport(ReportView& view) {
  BillingState& state = view.state;
  platform::Screen& screen = state.screen;
  // Printing uses its own box, rows 14 to 19, columns 17 to 63, lower than the other actions' box.
  common::DrawBox(screen, 14, 17, 19, 63, 15, 1);
  screen.Color(11, 1);
  screen.PrintAt(15, 34, "PRINT REPORT");
  screen.Color(15, 1);
  screen.PrintAt(17, 20, "Would you like to print it now (y/n)? ");
  ShowStatusLine(state, "Hit 'Y' to print the report, 'N' or 'ESC' to abort the print-out");
  if (ReadAnswer(state, {"Y", "N", "ESC"}) != "Y") return ActionEnd::kBackToView;
  screen.Color(15, 1);
  screen.BlankAt(17, 18, 44);
  screen.BlankAt(18, 18, 44);
  screen.PrintAt(17, 20, "Please prepare printer and then hit");
  screen.PrintAt(18, 20, "any key to print--ESC to abort.");
  // Any key but ESC starts the print.
  if (common::UpperCase(GetKeyName(state)) == "ESC") return ActionEnd::kBackToView;
  // Set before the printer is even checked, so a missing or failing printer still counts as
  // printing started for later file failures.
  view.printing_started = true;
  try {
    if (state.printer == nullptr) {
      // A missing printer is reported through the same dialog as a printer that fails.
      throw platform::Failure(platform::kDeviceUnavailable, "no printer is set up");
    }
    state.printer->PrintLines(view.lines);
  } catch (const platform::Failure& failure) {
    // The dialog says why; a key (ESC too) returns to the view.
    screen.Color(15, 1);
    screen.BlankAt(17, 18, 44);
    screen.BlankAt(18, 18, 44);
    screen.PrintAt(17, 20, "The printer did not take the report:");
    // Cut to 42 characters so that, from column 20, the text stays inside the box's right frame at
    // column 63.
    screen.PrintAt(18, 20, FailureMessage(failure.code()).substr(0, 42));
    ShowStatusLine(state, std::string("Printing stopped (press a key): ") + failure.what());
    GetKeyName(state);
  }
  return ActionEnd::kBackToView;
}

// The report's lines in the pick list; the key that ended it is in state.last_key.

}  // namespace billing
