/*
 * Turns a day number into mm-dd-yyyy by finding the year, then the day within it, then the month
 * from cumulative month lengths.
 */
#include "common/values/day_number_date.h"

namespace common {

namespace {

std::string TwoDigits(int64_t value) {
  std::string digits = std::to_string(value);
  return value >= 0 && value < 10 ? "0" + digits : digits;
}

}  // namespace

std::string DayNumberToDate(int64_t day) {
  // Day 367: (367+1401)/1461 = 1 leap day and (367-1-1)/365 = 1, so 1901; day_of_year = 367 - (365
  // + 1) = 1.
  int64_t year = (day - ((day + 1401) / 1461) - 1) / 365 + 1900;
  int64_t day_of_year = day - ((year - 1900) * 365 + (year - 1900 + 3) / 4);
  std::string month_day;
  if (year % 4 == 0 && day_of_year == 60) {
    month_day = "02-29";
  } else {
    // After February 29 one day is taken off so that the non-leap table below serves leap years
    // too.
    if (year % 4 == 0 && day_of_year > 60) --day_of_year;
    static constexpr int64_t kDaysBeforeMonth[] = {31,  59,  90,  120, 151, 181,
                                                   212, 243, 273, 304, 334};
    int64_t month = 1;
    int64_t days_before = 0;
    for (int64_t before : kDaysBeforeMonth) {
      if (before < day_of_year) {
        ++month;
        days_before = before;
      }
    }
    month_day = TwoDigits(month) + "-" + TwoDigits(day_of_year - days_before);
  }
  return month_day + "-" + std::to_string(year);
}

}  // namespace common
