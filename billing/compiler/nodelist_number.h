// Which nodelist a compilation reads: nodelists are published weekly and named by the day of the
// year of their Friday (NODELIST.362, then NODELIST.003 in the next year).
#pragma once

#include <string>
#include <vector>

namespace billing {

// The nodelist a week after `last`: last + 7, wrapping after day 365 (360 gives 2, 358 gives
// 365).
int NextNodelistNumber(int last);

// The search of the nodelist directory when the expected nodelist is not there. names are the
// files matching the nodelist spec + ".*", in name order. A name whose extension (the text after
// its last
// ".") begins with a character above "9" (an archive such as .Z62) is passed over; for every
// other the extension's number (its leading digits, 0 when there are none) is remembered as the
// last seen, and taken at once when it lies after `last`, or below 100 when `last` is 0 or
// above 340 (the year turned). When none is taken: the last number seen, or `last` when that is
// 0 or every name was passed over; 0 when there are no names.
int SearchNodelistNumber(const std::vector<std::string>& names, int last);

}  // namespace billing
