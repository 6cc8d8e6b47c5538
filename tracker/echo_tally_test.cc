#include "tracker/echo_tally.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/failure.h"
#include "tracker/failure_codes.h"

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

TEST(EchoTally, FileNeverPasses32767Bytes) {
  // 4 start-day bytes and one record of 32,743 bytes leave room for one more record with a
  // 10-byte tag, and not one byte more.
  common::TrafficData data{100, {{std::string(32733, 'A'), 1, 1}}};
  EchoTally tally(data);
  EXPECT_EQ(FailureCode(tally, "ELEVEN_TAG_", 1), kStringTooLong);
  EXPECT_EQ(data.echos.size(), 1u);
  EXPECT_EQ(FailureCode(tally, "TEN_TAG_10", 1), 0);
  EXPECT_EQ(common::EncodedSize(data), common::kMaxTrafficDataSize);
  EXPECT_EQ(FailureCode(tally, "TEN_TAG_10", 5), 0);  // known echos still count
}

}  // namespace
}  // namespace tracker
