// Dates the operator types, read strictly: a date that the day-number rule would read as some
// other day is refused instead of being stored.
#pragma once

#include <optional>
#include <string_view>

namespace common {

// The DayNumber (DateToDayNumber) of a typed date month-day-year, "-" or "/" between the parts
// (one kind in a text), month and day of 1 or 2 digits, year of 2 digits ("3-1-93",
// "03/01/93"): month 1 to 12 and a day that month has (February 29 in every year divisible by
// 4, as the day numbers count). Nothing for any other text.
std::optional<float> ReadTypedDate(std::string_view text);

}  // namespace common
