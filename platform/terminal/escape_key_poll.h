// ESC read from the terminal without blocking while a long job runs, and a clock of the time the
// program has run. Without a terminal in the foreground nothing is polled.
#pragma once

namespace platform {

class EscapeKeyPoll {
 public:
  EscapeKeyPoll() = default;
  ~EscapeKeyPoll() { EndPolling(); }
  EscapeKeyPoll(const EscapeKeyPoll&) = delete;
  EscapeKeyPoll& operator=(const EscapeKeyPoll&) = delete;

  // Switches the terminal to unbuffered, unechoed reads that return at once, and arranges that
  // the signals that end or stop the program give the terminal back first.
  void BeginPolling();
  // Restores the terminal exactly as it was found.
  void EndPolling();
  // Seconds of the monotonic clock, less the time the program spent stopped by Ctrl+Z, so that
  // a pause never cuts a job short.
  double RunningSeconds();
  // Takes what is waiting at the keyboard, if anything; true when it was ESC. Never waits.
  bool TakeEscape();

 private:
  bool polling_ = false;
};

}  // namespace platform
