// Which nodelist a compilation reads: nodelists are published weekly and named by the day of the
// year of their Friday (NODELIST.362, then NODELIST.003 in the next year).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace billing {

// A list shorter than this is no nodelist yet (a download still being written): it is passed
// over, and left where it is.
inline constexpr int64_t kShortestNodelistBytes = 10;

// The list a net's stored LastNodelistNumber names: 0 for none compiled yet, else a whole day
// number from 1 to 366. Anything else (a fraction, a negative number, a number past the year, not
// a number at all: a record torn by a full disk) is damaged and gives nullopt; a net whose number
// is damaged is compiled as one that never was, since a compilation must never go back to an
// older list than the one compiled.
std::optional<int> StoredNodelistNumber(float stored);

// The days on the circle of list numbers around `last`: those of the year list `last` was
// published in, 366 after a leap year, so that a daily list 001 follows list 366. That year is
// the year of today's date (mm-dd-yyyy) when `last` is not past today's day of the year, else
// the year before; with no list compiled yet (0) it is the year before, whose end the lists in
// the directory may straddle. A date that cannot be read gives 365.
int NodelistYearLength(int last, std::string_view today_date_text);

// The nodelist a week after `last`: last + 7, wrapping after the year's last day (in a year of
// 365 days 360 gives 2 and 358 gives 365; in a leap year 362 gives 3).
int NextNodelistNumber(int last, int year_length);

// Whether list number v was published after `last`: it lies ahead of it by fewer than 183 days
// on the circle of the days of the year, so that 3 is ahead of 362 and 362 is behind 3.
bool IsNewerNodelist(int v, int last, int year_length);

// A file that matches the nodelist spec + ".*", with its length in bytes.
struct NodelistFile {
  std::string name;
  int64_t length = 0;
};

// What the search of the nodelist directory found.
struct NodelistSearch {
  int number = 0;                        // the list to compile, 0 for none
  std::vector<std::string> short_lists;  // names passed over for being too short
};

// The list to compile when `last` was compiled last (0 for none). Only names whose extension
// is a day number (digits only, 1 to 366) of a list of at least kShortestNodelistBytes count.
// With a last list: the nearest newer list, else that same list again; a list behind it is
// never taken. Without one: the newest list there is. year_length: see NodelistYearLength.
NodelistSearch SearchNodelistNumber(const std::vector<NodelistFile>& files, int last,
                                    int year_length);

}  // namespace billing
