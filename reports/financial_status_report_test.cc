/*
 * Checks three pieces of the financial status summary against literal expected texts: the
 * count/amount cell, the full summary row with its net balance, and how StatusSummary::Count sorts
 * each balance into a slot's paid-ahead or delinquent totals.
 */
#include "reports/financial_status_report.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

TEST(FormatCountAmount, CountInThreeColumnsMoneyInEight) {
  struct Case {
    float count;
    float amount;
    const char* text;
  } cases[] = {
      {3, 20.5f, "  3/  $20.50"},        {0, 0, "  0/   $0.00"}, {999, 0.3f, "999/    $.30"},
      {12, 99999.99f, " 12/%$99999.99"},  // wider than its column: written whole
      {1000, 1, "%1000/   $1.00"},
  };
  // Each case is one cell. For example, 999 and 0.3 give "999", "/" and "$.30" padded to eight
  // columns, because the money text drops the leading zero.
  for (const Case& c : cases) EXPECT_EQ(FormatCountAmount(c.count, c.amount), c.text);
}

TEST(SummaryRow, NetBalanceIsPaidAheadLessDelinquent) {
  // The net is the paid sum less the delinquent sum: 0 - 12.5 gives -$12.50.
  EXPECT_EQ(SummaryRow("Billable", 0, 0, 1, 12.5f),
            "Billable           0/   $0.00      1/  $12.50     -$12.50");
  EXPECT_EQ(SummaryRow("TOTAL STATUS", 2, 30, 1, 0.3f),
            "TOTAL STATUS       2/  $30.00      1/    $.30      $29.70");
}

TEST(StatusSummary, ABalanceOfZeroIsPaidAhead) {
  StatusSummary summary;
  // Zero counts as paid ahead, a negative balance as delinquent with its amount made positive, and
  // a positive balance in slot 5 adds to paid_sum.
  summary.Count(2, 0.0f);
  summary.Count(2, -12.5f);
  summary.Count(5, 3.0f);
  EXPECT_EQ(summary.paid_count[2], 1.0f);
  EXPECT_EQ(summary.paid_sum[2], 0.0f);
  EXPECT_EQ(summary.delinquent_count[2], 1.0f);
  EXPECT_EQ(summary.delinquent_sum[2], 12.5f);
  EXPECT_EQ(summary.paid_sum[5], 3.0f);
}

}  // namespace
}  // namespace reports
