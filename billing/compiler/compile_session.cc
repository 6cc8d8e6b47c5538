/*
 * Holds the work one compilation shares across its nets: the destructor abandons every flush
 * ticket the session still holds, the redraw throttle compares the monotonic clock with the last
 * picture, data-file paths come from one directory listing taken on first use, and two helpers
 * blank the box and format list extensions.
 */
#include "billing/compiler/compile_session.h"

#include <string>

#include "common/values/value_routines.h"

namespace billing {

// Covers both kinds of ticket the session can still hold: each flushing net's tickets and the one
// pending ticket for the config file.
CompileSession::~CompileSession() {
  for (const FlushingNet& net : flushing_nets) {
    for (const int64_t flush : net.flushes) flushes.Abandon(flush);
  }
  if (config_flush) flushes.Abandon(*config_flush);
}

bool CompileProgressDue(const BillingState& state, const CompileSession& session) {
  if (!state.console->interactive()) return false;
  // With no picture yet the screen is always due; after one shown at 1000 ms, a call at 1039 is
  // not due and one at 1040 is.
  return !session.last_shown_ms ||
         state.clock->MonotonicMilliseconds() - *session.last_shown_ms >= kCompileShowIntervalMs;
}

void ShowCompileProgress(BillingState& state, CompileSession& session) {
  if (!CompileProgressDue(state, session)) return;
  session.last_shown_ms = state.clock->MonotonicMilliseconds();
  state.console->Show(state.screen);
}

std::string DataFilePath(BillingState& state, CompileSession& session, std::string_view name) {
  // The listing is taken on the first call and reused for every later name.
  if (!session.data_files) session.data_files.emplace(state.data_dir);
  return session.data_files->PathToOpen(name);
}

void BlankCompileRows(BillingState& state) {
  state.screen.Color(7, 1);
  for (int row = 13; row <= 17; ++row) {
    state.screen.Locate(row, 11);
    state.screen.Print(std::string(59, ' '));
  }
}

std::string NodelistExtension(int nodelist_number) {
  std::string digits = std::to_string(nodelist_number);
  // Only short numbers are padded: 1234 stays "1234", never cut to three digits.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

}  // namespace billing
