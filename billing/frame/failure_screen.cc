/*
 * Turns a failure code into the failure screen's message, draws that screen with the concerned
 * path on the row below, and appends a stamped line to the log in the data directory.
 * RunWithFailureHandling is the entry point. It runs the body and sends a caught Failure or
 * bad_alloc to ShowMenuFileError or ShowProgramFailure. It then shows the drawn screen on the
 * console and returns 1. ShowProgramFailure logs only in unattended runs, while
 * ShowInternalFailure logs in every run.
 */
#include "billing/frame/failure_screen.h"

#include <new>

#include "common/activity_log.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "platform/files/failure.h"
#include "platform/terminal/shown_text.h"

namespace billing {

// A code without a case, such as kInternalFailure (51), falls to the default and reads "INTERNAL
// ERROR 51"; the tests show the float text of 5 is plain "5".
std::string FailureMessage(int code) {
  switch (code) {
    case platform::kOutOfMemory:
      return "ERROR: Out of memory";
    case platform::kDeviceTimeout:
      return "ERROR: Device Timeout";
    case platform::kDeviceFault:
      return "ERROR: Device Fault";
    case platform::kOutOfPaper:
      return "ERROR: Out of Paper";
    case platform::kFileNotFound:
      return "ERROR: File not found";
    case platform::kDeviceIoError:
      return "ERROR: Device I/O Error";
    case platform::kDiskFull:
      return "ERROR: Disk is full";
    case platform::kTooManyFiles:
      return "ERROR: Too many files";
    case platform::kDeviceUnavailable:
      return "ERROR: Device unavailable";
    case platform::kPermissionDenied:
      return "ERROR: Permission denied during file access (networking/multi-tasking share "
             "violation?)";
    case platform::kDiskNotReady:
      return "ERROR: Disk not ready";
    case platform::kNotSupported:
      return "ERROR: Function not supported by this version of DOS";
    case platform::kPathFileAccessError:
      return "ERROR: Path/File Access Error";
    case platform::kPathNotFound:
      return "ERROR: Path Not Found";
    default:
      return "INTERNAL ERROR " + common::NumberText(static_cast<float>(code));
  }
}

std::string FailurePathRow(const std::string& path) {
  constexpr size_t kWidth = 80;
  // The screen's text is printed to the terminal once the program has ended.
  const std::string shown = platform::ShownText(path);
  // The size is counted after ShownText, so 80 shown characters stay whole, and 111 become "..."
  // plus the last 77, which is 80 in all.
  if (shown.size() <= kWidth) return shown;
  // The end of a long path names the file; its start is the same for every file of the run.
  return "..." + shown.substr(shown.size() - (kWidth - 3));
}

namespace {

void DrawFailureScreen(BillingState& state, const std::string& message, const std::string& path) {
  if (path.empty()) {
    common::DrawErrorScreen(state.screen, "** GENERAL PROGRAM FAILURE **", {message});
  } else {
    common::DrawErrorScreen(state.screen, "** GENERAL PROGRAM FAILURE **",
                            {message, FailurePathRow(path)});
  }
  state.ended_on_error_screen = true;
}

// " > TALLYMAN.EXE " + the message, and after ": " the detail when there is one.
void LogFailure(BillingState& state, const std::string& message, const std::string& detail) {
  std::string logged = message;
  // With an empty detail no ": " is added, so the line ends at the message.
  if (!detail.empty()) logged += ": " + detail;
  try {
    common::WriteLogLine(state.data_dir,
                         common::LogStamp(*state.clock) + " > TALLYMAN.EXE " + logged);
  } catch (const platform::Failure&) {
    // The log cannot take the line (a full disk, say): the screen already tells the failure.
  }
}

}  // namespace

void ShowProgramFailure(BillingState& state, int code, const std::string& path) {
  const std::string message = FailureMessage(code);
  DrawFailureScreen(state, message, path);
  // The path doubles as the log detail, so the line reads the message, ": " and the path.
  if (state.unattended()) LogFailure(state, message, path);
}

void ShowInternalFailure(BillingState& state, const std::string& what) {
  const std::string message = FailureMessage(kInternalFailure);
  DrawFailureScreen(state, message, {});
  LogFailure(state, message, what);
}

void ShowMenuFileError(BillingState& state, const std::string& detail) {
  common::DrawMenuFileError(state.screen, platform::ShownText(detail));
  state.ended_on_error_screen = true;
}

int RunWithFailureHandling(BillingState& state, const std::function<int()>& body) {
  try {
    // A body that throws nothing keeps its own status. Only Failure and bad_alloc are caught here,
    // and any other exception leaves this function.
    return body();
  } catch (const platform::Failure& failure) {
    // Code 1000 has no failure-screen message: the Failure's what() text becomes the detail under
    // the menu-file message.
    if (failure.code() == kMenuFileFailure) {
      ShowMenuFileError(state, failure.what());
    } else {
      ShowProgramFailure(state, failure.code(), failure.Subject());
    }
  } catch (const std::bad_alloc&) {
    ShowProgramFailure(state, platform::kOutOfMemory);
  }
  // This is reached only after a catch, so a failed run shows its screen once; the menu-file test
  // counts exactly one Show.
  state.console->Show(state.screen);
  return 1;
}

}  // namespace billing
