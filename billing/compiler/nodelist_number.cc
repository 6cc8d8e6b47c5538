#include "billing/compiler/nodelist_number.h"

#include <optional>

namespace billing {

namespace {

constexpr int kDaysOnTheCircle = 365;
// Half a year: a list further ahead than this is taken to lie behind.
constexpr int kNewerWithinDays = 183;
constexpr int kHighestDayNumber = 366;

// Days from `from` forward to `to` on the circle, 0 to 364.
int DaysAhead(int to, int from) {
  return ((to - from) % kDaysOnTheCircle + kDaysOnTheCircle) % kDaysOnTheCircle;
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

int NextNodelistNumber(int last) {
  int next = last + 7;
  return next > 365 ? next - 365 : next;
}

bool IsNewerNodelist(int v, int last) {
  const int ahead = DaysAhead(v, last);
  return ahead > 0 && ahead < kNewerWithinDays;
}

NodelistSearch SearchNodelistNumber(const std::vector<NodelistFile>& files, int last) {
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
      if (search.number == 0 || IsNewerNodelist(number, search.number)) search.number = number;
    }
    return search;
  }
  bool same_there = false;
  for (int number : numbers) {
    if (number == last) same_there = true;
    if (!IsNewerNodelist(number, last)) continue;
    if (search.number == 0 || DaysAhead(number, last) < DaysAhead(search.number, last)) {
      search.number = number;
    }
  }
  if (search.number == 0 && same_there) search.number = last;
  return search;
}

}  // namespace billing
