/*
 * Builds the forwarded copy of a report and writes it into the data directory under a name made
 * from the clock's day, minute and second. ForwardedReportText forms the content, and
 * WriteForwardedReportFile reads the clock once. It then tries names one second apart, each
 * created exclusively, until one is free or every name of that day's form has been refused.
 */
#include "billing/report_list/forwarded_report.h"

#include <cstdio>

#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/failure.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

// 60 minutes times 60 seconds: every name of one day's form, so the loop tries each name at most
// once before giving up.
constexpr int kNamesPerDay = 60 * 60;

// Gives 0 when the two characters are missing or are not both digits, so a malformed time starts
// the search at minute or second 0.
int TwoDigits(std::string_view text, size_t at) {
  if (text.size() < at + 2) return 0;
  const char tens = text[at];
  const char ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  return (tens - '0') * 10 + (ones - '0');
}

std::string NameOf(std::string_view day, int minute, int second) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%02d", minute, second);
  return "Z" + std::string(day) + buffer + ".TMZ";
}

}  // namespace

std::string ForwardedReportText(const std::vector<std::string>& lines) {
  std::string text = common::TrimText(lines.empty() ? std::string_view() : lines.front());
  text += "\r\n";
  return text + platform::JoinCrLfLines(lines);
}

std::string WriteForwardedReportFile(const std::string& data_dir, const platform::Clock& clock,
                                     const std::vector<std::string>& lines) {
  const std::string date = clock.DateText();
  const std::string time = clock.TimeText();
  // Characters 3 and 4 of the date: "03-07-1993" gives "07".
  const std::string day = date.substr(3, 2);
  const std::string text = ForwardedReportText(lines);
  // For "14:05:09" the minute is 05 and the second 09; the hour never enters the name.
  int minute = TwoDigits(time, 3);
  int second = TwoDigits(time, 6);
  for (int tried = 0; tried < kNamesPerDay; ++tried) {
    const std::string name = NameOf(day, minute, second);
    // A refused creation is taken as a name in use, and the next second is tried.
    if (platform::CreateFileExclusively(data_dir + name, text)) return name;
    if (++second == 60) {
      second = 0;
      // Minute 59 wraps to 00 without changing the day part of the name.
      minute = (minute + 1) % 60;
    }
  }
  // Reached only after all 3600 names of the day were refused.
  throw platform::Failure(platform::kPathFileAccessError,
                          "every name Z" + day + "????.TMZ is in use in " + data_dir);
}

}  // namespace billing
