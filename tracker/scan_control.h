// What the packet scan asks of the keyboard and the clock while it searches a message: one
// waiting key taken without waiting, and seconds on a clock that only goes forward. Tests put
// a scripted one in its place.
#pragma once

namespace tracker {

class ScanControl {
 public:
  virtual ~ScanControl() = default;
  // The keyboard is watched only between these two calls.
  virtual void BeginPolling() {}
  virtual void EndPolling() {}
  virtual double Seconds() = 0;
  // Takes what is waiting at the keyboard, if anything; true when it was ESC. Never waits.
  virtual bool TakeEscape() = 0;
};

// Keeps the keyboard watched for one scope, also when a failure leaves it.
class PollingScope {
 public:
  explicit PollingScope(ScanControl& control) : control_(control) { control_.BeginPolling(); }
  ~PollingScope() { control_.EndPolling(); }
  PollingScope(const PollingScope&) = delete;
  PollingScope& operator=(const PollingScope&) = delete;

 private:
  ScanControl& control_;
};

}  // namespace tracker
