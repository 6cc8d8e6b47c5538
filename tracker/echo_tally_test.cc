#include "tracker/echo_tally.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/files/failure.h"

namespace tracker {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

int FailureCode(EchoTally& tally, const std::string& tag, int64_t size) {
  try {
    tally.AddMessage(tag, size);
  } catch (const platform::Failure& failure) {
    return failure.code();
  }
  return 0;
}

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

TEST(EchoTally, CountersNeverWrapAround) {
  common::TrafficData data{100, {{"BYTES", kMax - 10, 1}, {"MSGS", 1, kMax}}};
  const common::TrafficData before = data;
  EchoTally tally(data);
  EXPECT_EQ(FailureCode(tally, "BYTES", 11), platform::kOverflow);
  EXPECT_EQ(FailureCode(tally, "MSGS", 1), platform::kOverflow);
  EXPECT_EQ(FailureCode(tally, "HUGE", int64_t{kMax} + 1), platform::kOverflow);
  EXPECT_EQ(data, before);
  EXPECT_EQ(FailureCode(tally, "BYTES", 10), 0);
  EXPECT_EQ(data.echos[0].bytes, kMax);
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
