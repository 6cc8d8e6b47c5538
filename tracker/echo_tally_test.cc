#include "tracker/echo_tally.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tracker {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(EchoTally, AddsToKnownEchosAndAppendsNewOnesInFirstSeenOrder) {
  common::TrafficData data{100, {{"FISH", 50, 1}}};
  EchoTally tally(data);
  tally.AddMessage("BOATS", 200);
  tally.AddMessage("FISH", 70);
  tally.AddMessage("NETMAIL", 10);
  tally.AddMessage("BOATS", 1);
  EXPECT_EQ(data,
            (common::TrafficData{100, {{"FISH", 120, 2}, {"BOATS", 201, 2}, {"NETMAIL", 10, 1}}}));
}

TEST(EchoTally, FirstOfTwoEqualTagsCounts) {
  common::TrafficData data{100, {{"FISH", 1, 1}, {"FISH", 2, 1}}};
  EchoTally tally(data);
  tally.AddMessage("FISH", 10);
  EXPECT_EQ(data.echos[0], (common::EchoTraffic{"FISH", 11, 2}));
  EXPECT_EQ(data.echos[1], (common::EchoTraffic{"FISH", 2, 1}));
}

// A counter that would pass its 32 bits stays at the limit, bytes and messages alike, wherever
// the echo's record stands; every other counter goes on, and the tally names the first echo held
// there.
TEST(EchoTally, CountersStayAtTheirLimit) {
  using common::EchoTraffic;
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const std::string other = common::kOtherEchosTag;
  struct Addition {
    std::string tag;
    int64_t size;
  };
  struct Case {
    const char* what;
    std::vector<EchoTraffic> before;
    size_t bound;
    std::vector<Addition> additions;
    std::vector<EchoTraffic> after;
    std::optional<std::string> first_at_limit;
    size_t echos_at_limit;
  } cases[] = {
      {"bytes up to the limit",
       {{"BOATS", kMax - 10, 1}},
       1000,
       {{"BOATS", 10}},
       {{"BOATS", kMax, 2}},
       std::nullopt,
       0},
      {"bytes past the limit",
       {{"BOATS", kMax - 10, 1}, {"FISH", 5, 1}},
       1000,
       {{"BOATS", 11}, {"FISH", 5}, {"BOATS", 3}},
       {{"BOATS", kMax, 3}, {"FISH", 10, 2}},
       "BOATS",
       1},
      {"bytes at the limit already",
       {{"BOATS", kMax, 5}},
       1000,
       {{"BOATS", 1}},
       {{"BOATS", kMax, 6}},
       "BOATS",
       1},
      {"messages at the limit already",
       {{"MSGS", 1, kMax}},
       1000,
       {{"MSGS", 7}},
       {{"MSGS", 8, kMax}},
       "MSGS",
       1},
      {"one new echo's message past the limit",
       {},
       1000,
       {{"HUGE", int64_t{kMax} + 1}},
       {{"HUGE", kMax, 1}},
       "HUGE",
       1},
      {"the record of other echos past the limit",
       {{"FISH", 1, 1}, {other, kMax - 5, 3}},
       10,
       {{"NEW", 100}, {"NEWER", 1}, {"FISH", 1}},
       {{"FISH", 2, 2}, {other, kMax, 5}},
       other,
       1},
      {"two echos, the first one named",
       {{"A", kMax, 1}, {"B", kMax - 1, 1}},
       1000,
       {{"B", 2}, {"A", 1}, {"B", 1}},
       {{"A", kMax, 2}, {"B", kMax, 3}},
       "B",
       2},
      {"a damaged file's counters below 0",
       {{"NEG", kMin, -3}},
       1000,
       {{"NEG", 5}},
       {{"NEG", kMin + 5, -2}},
       std::nullopt,
       0},
  };
  for (const Case& c : cases) {
    common::TrafficData data{100, c.before};
    EchoTally tally(data, c.bound);
    for (const Addition& addition : c.additions) tally.AddMessage(addition.tag, addition.size);
    EXPECT_EQ(data.echos, c.after) << c.what;
    EXPECT_EQ(tally.first_at_limit(), c.first_at_limit) << c.what;
    EXPECT_EQ(tally.echos_at_limit(), c.echos_at_limit) << c.what;
  }
}

// Past its bound the data takes no new record but the one that gathers every further new echo;
// known echos still count, and no addition fails.
TEST(EchoTally, PastTheBoundNewEchosAreCountedUnderOneTag) {
  // 4 start-day bytes and one record of 43 bytes: room for one more record with a 10-byte tag.
  common::TrafficData data{100, {{std::string(33, 'A'), 1, 1}}};
  EchoTally tally(data, 67);
  EXPECT_FALSE(tally.first_crowded_out());
  tally.AddMessage("TEN_TAG_10", 1);
  EXPECT_EQ(common::EncodedSize(data), 67u);
  tally.AddMessage("ELEVEN_TAG_", 20);
  tally.AddMessage("TWELVE_TAGS_", 300);
  tally.AddMessage("ELEVEN_TAG_", 4000);
  tally.AddMessage("TEN_TAG_10", 5);
  EXPECT_EQ(data, (common::TrafficData{100,
                                       {{std::string(33, 'A'), 1, 1},
                                        {"TEN_TAG_10", 6, 2},
                                        {common::kOtherEchosTag, 4320, 3}}}));
  EXPECT_EQ(tally.first_crowded_out(), "ELEVEN_TAG_");
  EXPECT_EQ(common::EncodedSize(data), 67u + sizeof common::kOtherEchosTag - 1 + 10);
}

// Data past the bound already (a file saved full) gathers new echos at once, in its own record
// of them when it has one.
TEST(EchoTally, AFullFileAddsToItsRecordOfOtherEchos) {
  common::TrafficData data{100, {{"FISH", 1, 1}, {common::kOtherEchosTag, 10, 1}}};
  EchoTally tally(data, 10);
  tally.AddMessage("BOATS", 5);
  tally.AddMessage("FISH", 5);
  EXPECT_EQ(data, (common::TrafficData{100, {{"FISH", 6, 2}, {common::kOtherEchosTag, 15, 2}}}));
}

}  // namespace
}  // namespace tracker
