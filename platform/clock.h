// The system clock as the programs read it: date text mm-dd-yyyy and time text hh:mm:ss.
#pragma once

#include <string>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string DateText() const = 0;  // mm-dd-yyyy
  virtual std::string TimeText() const = 0;  // hh:mm:ss, 24-hour
};

class SystemClock : public Clock {
 public:
  std::string DateText() const override;
  std::string TimeText() const override;
};

class FixedClock : public Clock {
 public:
  FixedClock(std::string date_text, std::string time_text)
      : date_text_(std::move(date_text)), time_text_(std::move(time_text)) {}
  std::string DateText() const override { return date_text_; }
  std::string TimeText() const override { return time_text_; }
  void Set(std::string date_text, std::string time_text) {
    date_text_ = std::move(date_text);
    time_text_ = std::move(time_text);
  }

 private:
  std::string date_text_;
  std::string time_text_;
};

}  // namespace platform
