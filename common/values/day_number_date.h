// Day numbers back to dates: the tracker's summary and the billing program's statements and
// ledgers show the dates that common::DateToDayNumber made.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// mm-dd-yyyy of a day number (01-01-1900 is day 1, every year divisible by 4 a leap year); the
// inverse of common::DateToDayNumber for 1900 to 1999.
std::string DayNumberToDate(int64_t day);

}  // namespace common
