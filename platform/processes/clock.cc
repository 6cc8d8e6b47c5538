/*
 * Reads the system clock for SystemClock: date and time text from the local time of day, and
 * milliseconds from the steady clock.
 */
#include "platform/processes/clock.h"

#include <time.h>

#include <chrono>
#include <cstdio>

namespace platform {

namespace {

struct tm LocalNow() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string SystemClock::DateText() const {
  struct tm now = LocalNow();
  char text[32];
  // tm_mon counts months from zero and tm_year counts years from 1900, hence the two offsets.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.tm_mon + 1, now.tm_mday,
                now.tm_year + 1900);
  return text;
}

std::string SystemClock::TimeText() const {
  struct tm now = LocalNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  return text;
}

int64_t SystemClock::MonotonicMilliseconds() const {
  // steady_clock is used because setting the date or time never moves it back; its zero point is
  // arbitrary.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace platform
