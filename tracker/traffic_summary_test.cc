/*
 * Runs ShowTrafficSummary on hand-made traffic data, with a capturing console and a clock fixed at
 * one day. The tests compare the printed report, the rule for repeating the header, the tag
 * column, the zero-message failure and the century that DateInCenturyOf puts on a date.
 */
#include "tracker/traffic_summary.h"

#include <gtest/gtest.h>

#include "common/values/value_routines.h"
#include "platform/files/failure.h"
#include "tracker/failure_codes.h"

namespace tracker {
namespace {

const int32_t kToday = static_cast<int32_t>(common::DateToDayNumber("03-07-1993"));

// Owns the console and the clock that the state points at, so they live as long as the state does;
// Show returns everything printed.
struct SummaryRun {
  platform::CapturingPlainConsole console;
  platform::FixedClock clock{"03-07-1993", "12:30:00"};
  TrackerState state;

  explicit SummaryRun(common::TrafficData traffic) {
    state.traffic = std::move(traffic);
    state.console = &console;
    state.clock = &clock;
  }
  std::string Show() {
    ShowTrafficSummary(state);
    return console.output();
  }
};

// Each echo has 100 bytes and 1 message, so with 1 day recorded every row ends with 1 message per
// day.
std::vector<common::EchoTraffic> Echos(int count) {
  std::vector<common::EchoTraffic> echos;
  for (int i = 1; i <= count; ++i) echos.push_back({"ECHO" + std::to_string(i), 100, 1});
  return echos;
}

TEST(ShowTrafficSummary, NewDataFile) {
  EXPECT_EQ(SummaryRun(common::TrafficData{kToday, {}}).Show(),
            "Traffic Summary Since 03-07-1993  (1 days recorded)\n"
            "\n"
            "No echo traffic recorded in areasum data file\n");
}

// A start day 6 days back makes 7 days recorded. For BOATS, 1000/3 gives an average length of 333,
// 1000/7 gives 142 bytes a day and 3/7 gives 0 messages a day; every quotient drops its remainder.
TEST(ShowTrafficSummary, RowsTotalsAndAverageEcho) {
  SummaryRun run(common::TrafficData{
      kToday - 6, {{"BOATS", 1000, 3}, {"FIDO.GENERAL.DISCUSSION", 70000, 140}}});
  EXPECT_EQ(run.Show(),
            "Traffic Summary Since 03-01-1993  (7 days recorded)\n"
            "\n"
            "ECHO TAGNAME         BYTES     MSGS   AVGLEN  BYTES/DAY MSGS/DAY\n"
            "--------------- ------------- ------- ------ ---------- --------\n"
            "BOATS                   1,000       3    333        142        0\n"
            "FIDO.GENERAL.DIS       70,000     140    500     10,000       20\n"
            "                ------------- ------- ------ ---------- --------\n"
            "2 ECHOS:               71,000     143    496     10,142       20\n"
            "Average Echo:          35,500      71    496      5,071       10\n");
}

// With 20 echos, the tag is padded to 16 columns and the short rule follows the last row directly;
// with 21 echos, a blank line and the short header come first.
TEST(ShowTrafficSummary, HeaderRepeatsAfterMoreThanTwentyEchos) {
  const std::string short_rule =
      "                ------------- ------- ------ ---------- --------\n";
  const std::string short_header =
      "                     BYTES     MSGS   AVGLEN  BYTES/DAY MSGS/DAY\n";
  std::string twenty = SummaryRun(common::TrafficData{kToday, Echos(20)}).Show();
  EXPECT_NE(twenty.find("ECHO20 " + std::string(9, ' ')), std::string::npos);
  EXPECT_NE(twenty.find("       1\n" + short_rule + "20 ECHOS:"), std::string::npos) << twenty;
  EXPECT_EQ(twenty.find(short_header), std::string::npos);

  std::string twenty_one = SummaryRun(common::TrafficData{kToday, Echos(21)}).Show();
  EXPECT_NE(twenty_one.find("       1\n\n" + short_header + short_rule + "21 ECHOS:"),
            std::string::npos)
      << twenty_one;
}

// A 17-character tag loses its last character and an empty tag shows as (UNDEFINED). The escape
// and bell bytes become ?, so no 0x1b byte reaches the output.
TEST(ShowTrafficSummary, TagsAreCutPaddedAndMadeHarmless) {
  std::string shown =
      SummaryRun(common::TrafficData{
                     kToday, {{"SEVENTEEN_CHARS_X", 1, 1}, {"", 1, 1}, {"\x1b]0;owned\x07", 1, 1}}})
          .Show();
  EXPECT_NE(shown.find("\nSEVENTEEN_CHARS_            1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\n(UNDEFINED)                 1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\n?]0;owned?                  1"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
}

// A zero message count must throw kDivisionByZero; reaching ADD_FAILURE means Show returned
// normally.
TEST(ShowTrafficSummary, DamagedMessageCountIsAFailure) {
  SummaryRun run(common::TrafficData{kToday, {{"BOATS", 100, 0}}});
  try {
    run.Show();
    ADD_FAILURE() << "divided by zero messages";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), kDivisionByZero);
  }
}

// The first date stays as it is; the next two fall in years whose text starts with 20, and each
// takes its century from today's text.
TEST(DateInCenturyOf, TheYearTakesTodaysCentury) {
  EXPECT_EQ(DateInCenturyOf(kToday, "03-07-1993"), "03-07-1993");
  const auto new_year = static_cast<int64_t>(common::DateToDayNumber("01-05-2026"));
  EXPECT_EQ(DateInCenturyOf(new_year, "12-17-2026"), "01-05-2026");
  EXPECT_EQ(DateInCenturyOf(new_year + 365, "12-17-2027"), "01-05-2027");
}

}  // namespace
}  // namespace tracker
