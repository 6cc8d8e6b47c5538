/*
 * Checks which typed dates are taken and that each taken one names the same day as its zero-padded
 * form.
 */
#include "common/typed_date.h"

#include <gtest/gtest.h>

#include "common/values/value_routines.h"

namespace common {
namespace {

TEST(ReadTypedDate, WholeDatesOnly) {
  struct Case {
    const char* text;
    const char* same_day;  // the date it names, or null when refused
  } cases[] = {
      {"3-1-93", "03-01-93"},  {"03/01/93", "03-01-93"}, {"12-31-99", "12-31-99"},
      {"2-29-92", "02-29-92"}, {"2-29-00", "02-29-00"},  {" 1-1-00 ", "01-01-00"},
      {"2-29-93", nullptr},    {"13-45-93", nullptr},    {"3-1-9", nullptr},
      {"0-1-93", nullptr},     {"4-31-93", nullptr},     {"3-0-93", nullptr},
      {"3/1-93", nullptr},     {"3-1-1993", nullptr},    {"", nullptr},
      {"ab-cd-ef", nullptr},   {"3-1-93-", nullptr},     {"12345678", nullptr},
  };
  // A refused text must give nothing; "3-1-9" has a one-digit year and "12345678" no separator at
  // all.
  for (const Case& c : cases) {
    std::optional<float> day = ReadTypedDate(c.text);
    if (c.same_day == nullptr) {
      EXPECT_EQ(day, std::nullopt) << c.text;
    } else {
      EXPECT_EQ(day, DateToDayNumber(c.same_day)) << c.text;
    }
  }
}

}  // namespace
}  // namespace common
