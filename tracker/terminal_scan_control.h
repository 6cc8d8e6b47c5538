// The scan control of a real run: ESC read from the terminal without blocking, and the
// monotonic clock. Without a terminal in the foreground nothing is polled.
#pragma once

#include "tracker/scan_control.h"

namespace tracker {

class TerminalScanControl : public ScanControl {
 public:
  TerminalScanControl() = default;
  ~TerminalScanControl() override { EndPolling(); }
  TerminalScanControl(const TerminalScanControl&) = delete;
  TerminalScanControl& operator=(const TerminalScanControl&) = delete;

  // Switches the terminal to unbuffered, unechoed reads that return at once, and arranges that
  // the signals that end or stop the program give the terminal back first.
  void BeginPolling() override;
  // Restores the terminal exactly as it was found.
  void EndPolling() override;
  // Seconds of the monotonic clock, less the time the program spent stopped by Ctrl+Z, so that
  // a pause never cuts a message short.
  double Seconds() override;
  bool TakeEscape() override;

 private:
  bool polling_ = false;
};

}  // namespace tracker
