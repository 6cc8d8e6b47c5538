#include "billing/compiler/compile_session.h"

#include <string>

#include "common/values/value_routines.h"

namespace billing {

void ShowCompileProgress(BillingState& state, CompileSession& session) {
  if (!state.console->interactive()) return;
  const int64_t now = state.clock->MonotonicMilliseconds();
  if (session.last_shown_ms && now - *session.last_shown_ms < kCompileShowIntervalMs) return;
  session.last_shown_ms = now;
  state.console->Show(state.screen);
}

void CreateNetFiles(BillingState& state, CompileSession& session, common::ZoneNet net) {
  if (!session.data_files) session.data_files.emplace(state.data_dir);
  const std::string base = "N" + common::NetFileKey(net);
  for (const char* extension : {".NOD", ".IDX", ".REF", ".NLR"}) {
    session.data_files->CreateIfAbsent(base + extension);
  }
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
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

}  // namespace billing
