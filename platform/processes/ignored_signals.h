// The signals the programs ignore: for good, a broken pipe in areasum; for a while, a broken pipe
// while the printer spools and keyboard interrupts while a report program has the terminal.
#pragma once

#include <signal.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace platform {

// Output into a pipe whose reader has gone (areasum SHOW | head) fails quietly instead of
// ending the program, so the work still finishes and is saved.
void IgnoreBrokenPipe();

// Ignores signals while it lives; each gets back the action it had when it ends.
class IgnoredSignals {
 public:
  explicit IgnoredSignals(std::initializer_list<int> signals);
  ~IgnoredSignals();
  IgnoredSignals(const IgnoredSignals&) = delete;
  IgnoredSignals& operator=(const IgnoredSignals&) = delete;

 private:
  std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace platform
