// Which nodelist a compilation reads: nodelists are published weekly and named by the day of the
// year of their Friday (NODELIST.362, then NODELIST.003 in the next year).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace billing {

// A list shorter than this is no nodelist yet (a download still being written): it is passed
// over, and left where it is.
inline constexpr int64_t kShortestNodelistBytes = 10;

// The nodelist a week after `last`: last + 7, wrapping after day 365 (360 gives 2, 358 gives
// 365).
int NextNodelistNumber(int last);

// Whether list number v was published after `last`: it lies ahead of it by fewer than 183 days
// on the circle of the days of a year, so that 3 is ahead of 362 and 362 is behind 3.
bool IsNewerNodelist(int v, int last);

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
// never taken. Without one: the newest list there is.
NodelistSearch SearchNodelistNumber(const std::vector<NodelistFile>& files, int last);

}  // namespace billing
