// The files a signal that ends the program removes first: the temporary of a write-then-rename
// while it is being written, so that only kill -9 or a power loss leaves one behind. Signal
// handlers can reach nothing but process-wide state, so the files stand in a fixed table here.
#pragma once

#include <signal.h>

#include <string>

namespace platform {

// While one lives, SIGHUP, SIGINT, SIGQUIT and SIGTERM first remove the file at host_path, then
// end the program as they would have without it: through the handler they had (a terminal's
// restore), or by their default action. A signal the program ignores (nohup) stays ignored. When
// none lives, the signals' actions are as they were before. Made right after the file is
// created, and ended after it was renamed into place or removed.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& host_path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_index_ = -1;  // none when the table was full or the path too long
};

// Holds the ending signals back from this thread for its lifetime, so that a file and its entry
// in the table above are made as one step; a signal that came meanwhile arrives when it ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_mask_;
};

}  // namespace platform
