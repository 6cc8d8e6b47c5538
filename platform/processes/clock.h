// The system clock as the programs read it: date text mm-dd-yyyy and time text hh:mm:ss, and a
// monotonic count of milliseconds for intervals (screen redraws), which never goes back when
// the date or time is set.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string DateText() const = 0;  // mm-dd-yyyy
  virtual std::string TimeText() const = 0;  // hh:mm:ss, 24-hour
  // Milliseconds from an arbitrary start, never decreasing.
  virtual int64_t MonotonicMilliseconds() const = 0;
};

class SystemClock : public Clock {
 public:
  std::string DateText() const override;
  std::string TimeText() const override;
  int64_t MonotonicMilliseconds() const override;
};

class FixedClock : public Clock {
 public:
  FixedClock(std::string date_text, std::string time_text)
      : date_text_(std::move(date_text)), time_text_(std::move(time_text)) {}
  std::string DateText() const override { return date_text_; }
  std::string TimeText() const override { return time_text_; }
  int64_t MonotonicMilliseconds() const override { return milliseconds_; }
  // Moves the monotonic count on; tests of intervals step it by hand.
  void Advance(int64_t milliseconds) { milliseconds_ += milliseconds; }
  void Set(std::string date_text, std::string time_text) {
    date_text_ = std::move(date_text);
    time_text_ = std::move(time_text);
  }

 private:
  std::string date_text_;
  std::string time_text_;
  int64_t milliseconds_ = 0;
};

}  // namespace platform
