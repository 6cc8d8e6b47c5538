/*
 * Checks the status layout against exact text: the centring of the As-of line, the status letter
 * and down mark, how each column cuts its text, and the padding and overflow rules of FitLeft and
 * FitRight.
 */
#include "reports/status_layout.h"

#include <gtest/gtest.h>

#include "reports/report_columns.h"
#include "reports/test_net.h"

namespace reports {
namespace {

TEST(AsOfLine, CentresTheDateAndTimeOnEightyColumns) {
  // 40 - length / 2, an exact half to the even neighbour.
  struct Case {
    const char* date;
    const char* time;
    // Line lengths 27 to 33 cover exact halves rounded both ways: 29 characters give 25.5 and 26
    // blanks, 31 give 24.5 and 24, and 33 give 23.5 and 24.
    size_t blanks;
    const char* text;
  } cases[] = {
      {"05-07-1993", "14:05:09", 26, "As of May 07, 1993 14:05:09"},
      {"06-01-1994", "00:00:00", 26, "As of June 01, 1994 00:00:00"},
      {"03-15-2000", "08:30:00", 26, "As of March 15, 2000 08:30:00"},
      {"08-31-1999", "12:00:00", 25, "As of August 31, 1999 12:00:00"},
      {"01-02-2001", "23:59:59", 24, "As of January 02, 2001 23:59:59"},
      {"02-29-1996", "10:10:10", 24, "As of February 29, 1996 10:10:10"},
      {"09-30-1993", "07:06:05", 24, "As of September 30, 1993 07:06:05"},
      {"12-24-2024", "18:00:00", 24, "As of December 24, 2024 18:00:00"},
  };
  for (const Case& c : cases) {
    platform::FixedClock clock(c.date, c.time);
    EXPECT_EQ(AsOfLine(clock), std::string(c.blanks, ' ') + c.text) << c.date;
  }
}

TEST(NodeLine, StatusCodeAndDownMark) {
  struct Case {
    int16_t billing_status;
    int16_t system_state;
    const char* start;
  } cases[] = {
      {1, 1, "N  "},
      {2, 1, "B  "},
      {3, 1, "X  "},
      {4, 1, "C  "},
      // Any other status reads as cancelled; any state but listed is down.
      {0, 1, "C  "},
      {9, 1, "C  "},
      {-1, 1, "C  "},
      {2, 2, "BD "},
      {2, 0, "BD "},
  };
  for (const Case& c : cases) {
    common::NodeRecord record = TestRecord({2, 250, 3, 0}, "A SYSOP", c.billing_status, 1, 1);
    // TestRecord makes the record listed, so the state is overwritten here to test the down mark.
    record.system_state = c.system_state;
    const std::string line = NodeLine(record);
    EXPECT_EQ(line.substr(0, 3), c.start) << c.billing_status << " " << c.system_state;
    EXPECT_EQ(line.size(), 74u);
  }
}

TEST(NodeLine, CutsLongTextsToTheirColumns) {
  common::NodeRecord record =
      TestRecord({1234, 5678, 9999, 0}, "  ABCDEFGHIJKLMNOPQRSTUVWXY", 2, 1234.56f, -999.99f);
  record.echo_feed_address = {1234, 5678, 9999, 1};
  EXPECT_EQ(NodeLine(record),
            "B  1234:5678/9999. ABCDEFGHIJKLMNOPQRSTUV  $1234.56 -$999.99 1234:5678/999");
}

TEST(NodeLine, AnAmountWiderThanItsColumnIsWrittenWholeAfterAPercentSign) {
  common::NodeRecord record = TestRecord({2, 250, 1, 0}, "OWES A LOT", 2, -12345.67f, 123456.0f);
  // -$12345.67 and $123456.00 are both 10 characters, one more than their columns of 9 and 8.
  EXPECT_EQ(NodeLine(record),
            "B  2:250/1.0       OWES A LOT             %-$12345.67 %$123456.00              ");
}

TEST(FitColumns, PadsCutsAndMarksOverflow) {
  EXPECT_EQ(FitLeft("AB", 4), "AB  ");
  EXPECT_EQ(FitLeft("ABCDEF", 4), "ABCD");
  EXPECT_EQ(FitRight("AB", 4), "  AB");
  EXPECT_EQ(FitRight("ABCD", 4), "ABCD");
  // Only FitRight marks overflow; FitLeft cuts without a mark, and text of exactly the width is
  // left unchanged.
  EXPECT_EQ(FitRight("ABCDE", 4), "%ABCDE");
}

}  // namespace
}  // namespace reports
