/*
 * Checks a typed month-day-year text part by part, then hands the same text to DateToDayNumber, so
 * only dates that pass every check get a day number.
 */
#include "common/typed_date.h"

#include <string>

#include "common/values/value_routines.h"

namespace common {

namespace {

std::optional<int> SmallNumber(std::string_view digits, size_t min_width, size_t max_width) {
  if (digits.size() < min_width || digits.size() > max_width) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<float> ReadTypedDate(std::string_view text) {
  const std::string t = TrimBlanks(text);
  const size_t first = t.find_first_of("-/");
  if (first == std::string::npos) return std::nullopt;
  const char separator = t[first];
  const size_t second = t.find(separator, first + 1);
  // Exactly two separators of one kind: "3/1-93" and "3-1-93-" are refused here.
  if (second == std::string::npos || t.find_first_of("-/", second + 1) != std::string::npos ||
      t.find(separator == '-' ? '/' : '-') != std::string::npos) {
    return std::nullopt;
  }
  std::string_view view = t;
  std::optional<int> month = SmallNumber(view.substr(0, first), 1, 2);
  std::optional<int> day = SmallNumber(view.substr(first + 1, second - first - 1), 1, 2);
  // A four-digit year such as "1993" fails the width of 2.
  std::optional<int> year = SmallNumber(view.substr(second + 1), 2, 2);
  if (!month || !day || !year || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The year is two digits, so "00" counts as a leap year as in DateToDayNumber: for 2-29-00
  // February has 29 days and the date passes.
  const int days = kMonthDays[*month - 1] + (*month == 2 && *year % 4 == 0 ? 1 : 0);
  if (*day > days) return std::nullopt;
  return DateToDayNumber(t);
}

}  // namespace common
