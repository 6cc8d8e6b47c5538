// The scan control of a real run: ESC from the terminal and the program's running time, both
// from the platform's key poll.
#pragma once

#include "platform/terminal/escape_key_poll.h"
#include "tracker/scan_control.h"

namespace tracker {

class TerminalScanControl : public ScanControl {
 public:
  void BeginPolling() override { poll_.BeginPolling(); }
  void EndPolling() override { poll_.EndPolling(); }
  double Seconds() override { return poll_.RunningSeconds(); }
  bool TakeEscape() override { return poll_.TakeEscape(); }

 private:
  platform::EscapeKeyPoll poll_;
};

}  // namespace tracker
