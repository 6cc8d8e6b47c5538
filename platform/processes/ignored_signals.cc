/*
 * Makes signals ignored, either for the rest of the run or, through IgnoredSignals, for one scope
 * whose end puts back each signal's earlier action.
 */
#include "platform/processes/ignored_signals.h"

namespace platform {

namespace {

void IgnoreSignal(int signal_number, struct sigaction* previous) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal_number, &ignore, previous);
}

}  // namespace

void IgnoreBrokenPipe() { IgnoreSignal(SIGPIPE, nullptr); }

IgnoredSignals::IgnoredSignals(std::initializer_list<int> signals) {
  for (int signal_number : signals) {
    struct sigaction previous {};
    IgnoreSignal(signal_number, &previous);
    // The earlier action is saved so that the destructor can restore it.
    previous_.emplace_back(signal_number, previous);
  }
}

IgnoredSignals::~IgnoredSignals() {
  // Actions are restored in the order the signals were listed.
  for (const auto& [signal_number, action] : previous_) sigaction(signal_number, &action, nullptr);
}

}  // namespace platform
