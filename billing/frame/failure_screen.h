// The end of a run that failed: the "** GENERAL PROGRAM FAILURE **" screen, logged in unattended
// runs, and the menu-file error screen.
#pragma once

#include <functional>
#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// A failure code of no DOS error: the menu file could not be read. Caught at the top like every
// failure, it ends on the menu-file error screen instead of the failure screen.
inline constexpr int kMenuFileFailure = 1000;
// Any other unexpected failure of the program itself.
inline constexpr int kInternalFailure = 51;

// "ERROR: File not found" and the other messages of the failure codes; "INTERNAL ERROR 5" for a
// code without one.
std::string FailureMessage(int code);

// Draws the failure screen for code and, in an unattended run, logs " > TALLYMAN.EXE " and the
// message. The file or directory the failure concerns, when known, stands on the row below the
// message and after it in the log line, with where in it when known ("...: damaged at byte 17").
// The run then ends with exit status 1.
void ShowProgramFailure(BillingState& state, int code, const std::string& path = {});

// The end of a run on a failure nobody foresaw (an exception that is no Failure): the failure
// screen with "INTERNAL ERROR 51", and in every run, attended or not, the log line, its message
// followed by ": " and what, so that the fault can be traced afterwards.
void ShowInternalFailure(BillingState& state, const std::string& what);

// The path as row 4 of the failure screen shows it: control bytes as "?" (ShownText), whole when
// it fits in 80 columns, else its last 77 characters after "...".
std::string FailurePathRow(const std::string& path);

// Draws the menu-file error screen with detail (which file or directories were looked at)
// under its message; the run then ends with exit status 1.
void ShowMenuFileError(BillingState& state, const std::string& detail = {});

// Runs body under the program-wide failure handling: a failure ends on the failure screen (or
// the menu-file error screen) and gives exit status 1; otherwise body's status.
int RunWithFailureHandling(BillingState& state, const std::function<int()>& body);

}  // namespace billing
