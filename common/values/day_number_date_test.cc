/*
 * Pins DayNumberToDate against known days and against DateToDayNumber, including the leap day 1900
 * has under the every-fourth-year rule.
 */
#include "common/values/day_number_date.h"

#include <gtest/gtest.h>

#include "common/values/value_routines.h"

namespace common {
namespace {

TEST(DayNumberToDate, KnownDays) {
  struct Case {
    int64_t day;
    const char* date;
  } cases[] = {
      {1, "01-01-1900"},   {31, "01-31-1900"},  {59, "02-28-1900"},
      {60, "02-29-1900"},  {61, "03-01-1900"},  {366, "12-31-1900"},
      {367, "01-01-1901"}, {425, "02-28-1901"}, {426, "03-01-1901"},
  };
  for (const Case& c : cases) EXPECT_EQ(DayNumberToDate(c.day), c.date) << c.day;
  EXPECT_EQ(DayNumberToDate(static_cast<int64_t>(DateToDayNumber("03-07-1993"))), "03-07-1993");
}

// Every day from 1 to the last of 1999 must read back to itself, so any slip in the year or month
// arithmetic shows.
TEST(DayNumberToDate, InvertsDateToDayNumberOverTheWholeCentury) {
  const int64_t last = static_cast<int64_t>(DateToDayNumber("12-31-1999"));
  for (int64_t day = 1; day <= last; ++day) {
    std::string date = DayNumberToDate(day);
    ASSERT_EQ(static_cast<int64_t>(DateToDayNumber(date)), day) << date;
  }
}

// For days no date of the century gives, only some text is required, not a particular date.
TEST(DayNumberToDate, DamagedDaysStillGiveAText) {
  for (int64_t day : {int64_t{0}, int64_t{-40000}, int64_t{-2147483648}, int64_t{2147483647}}) {
    EXPECT_FALSE(DayNumberToDate(day).empty()) << day;
  }
}

}  // namespace
}  // namespace common
