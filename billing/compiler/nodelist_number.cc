#include "billing/compiler/nodelist_number.h"

#include <optional>

namespace billing {

namespace {

constexpr int kCommonYearDays = 365;
constexpr int kLeapYearDays = 366;
// Half a year: a list further ahead than this is taken to lie behind.
constexpr int kNewerWithinDays = 183;
constexpr int kHighestDayNumber = 366;

// Days from `from` forward to `to` on the circle, 0 to year_length - 1.
int DaysAhead(int to, int from, int year_length) {
  return ((to - from) % year_length + year_length) % year_length;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int YearDays(int year) { return IsLeapYear(year) ? kLeapYearDays : kCommonYearDays; }

// The number a run of digits spells, or nullopt for anything else.
std::optional<int> Digits(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// The day number an extension spells, or nullopt for anything else (an archive such as .Z62,
// a backup such as .362.BAK, .000).
std::optional<int> DayNumberExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string extension = name.substr(dot + 1);
  if (extension.empty() || extension.size() > 3 ||
      extension.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(extension);
  if (value < 1 || value > kHighestDayNumber) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> StoredNodelistNumber(float stored) {
  // NaN fails both comparisons.
  if (!(stored >= 0.0f && stored <= static_cast<float>(kHighestDayNumber))) return std::nullopt;
  const auto whole = static_cast<int>(stored);
  if (static_cast<float>(whole) != stored) return std::nullopt;
  return whole;
}

int NodelistYearLength(int last, std::string_view today_date_text) {
  if (today_date_text.size() != 10) return kCommonYearDays;
  const std::optional<int> month = Digits(today_date_text.substr(0, 2));
  const std::optional<int> day = Digits(today_date_text.substr(3, 2));
  const std::optional<int> year = Digits(today_date_text.substr(6, 4));
  if (!month || !day || !year || *month < 1 || *month > 12) return kCommonYearDays;
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int today = kDaysBeforeMonth[*month - 1] + *day + (*month > 2 && IsLeapYear(*year) ? 1 : 0);
  const int list_year = last != 0 && last <= today ? *year : *year - 1;
  // Only a leap year has a list 366, whatever the clock says.
  return last == kLeapYearDays ? kLeapYearDays : YearDays(list_year);
}

int NextNodelistNumber(int last, int year_length) {
  int next = last + 7;
  return next > year_length ? next - year_length : next;
}

bool IsNewerNodelist(int v, int last, int year_length) {
  const int ahead = DaysAhead(v, last, year_length);
  return ahead > 0 && ahead < kNewerWithinDays;
}

NodelistSearch SearchNodelistNumber(const std::vector<NodelistFile>& files, int last,
                                    int year_length) {
  NodelistSearch search;
  std::vector<int> numbers;
  for (const NodelistFile& file : files) {
    std::optional<int> number = DayNumberExtension(file.name);
    if (!number) continue;
    if (file.length < kShortestNodelistBytes) {
      search.short_lists.push_back(file.name);
      continue;
    }
    numbers.push_back(*number);
  }
  if (last == 0) {
    for (int number : numbers) {
      if (search.number == 0 || IsNewerNodelist(number, search.number, year_length)) {
        search.number = number;
      }
    }
    return search;
  }
  bool same_there = false;
  for (int number : numbers) {
    if (number == last) same_there = true;
    if (!IsNewerNodelist(number, last, year_length)) continue;
    if (search.number == 0 ||
        DaysAhead(number, last, year_length) < DaysAhead(search.number, last, year_length)) {
      search.number = number;
    }
  }
  if (search.number == 0 && same_there) search.number = last;
  return search;
}

}  // namespace billing
