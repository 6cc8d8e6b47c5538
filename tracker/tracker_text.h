// Small text routines of the tracker: text safe for the terminal, and
// day numbers back to dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tracker {

// The bytes with every control character (0-31, 127 and 128-159) shown as "?", byte for byte:
// a tag or file name taken from a packet can never send a command to the terminal.
std::string ShownText(std::string_view text);

// mm-dd-yyyy of a day number (01-01-1900 is day 1, every year divisible by 4 a leap year); the
// inverse of common::DateToDayNumber for 1900 to 1999.
std::string DayNumberToDate(int64_t day);

}  // namespace tracker
