/*
 * Checks that each of the five periods converts from months to choice and back, and that unknown
 * months or out-of-range choices fall back to one month.
 */
#include "billing/settings/billing_period.h"

#include <gtest/gtest.h>

namespace billing {
namespace {

TEST(BillingPeriod, IsChosenByMonths) {
  const float months[] = {1, 2, 3, 6, 12};
  for (int choice = 1; choice <= 5; ++choice) {
    EXPECT_EQ(PeriodChoice(months[choice - 1]), choice);
    EXPECT_EQ(PeriodMonths(choice), months[choice - 1]);
  }
  EXPECT_EQ(PeriodChoice(4.0f), 1);
  EXPECT_EQ(PeriodChoice(0.0f), 1);
  EXPECT_EQ(PeriodMonths(0), 1.0f);
  EXPECT_EQ(PeriodMonths(6), 1.0f);
}

}  // namespace
}  // namespace billing
