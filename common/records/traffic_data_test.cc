#include "common/records/traffic_data.h"

#include <gtest/gtest.h>

#include "platform/files/failure.h"

namespace common {
namespace {

using namespace std::string_literals;

TEST(TrafficData, PinnedBytes) {
  TrafficData data{33998, {{"BOATS", 1000, 3}, {"/NETMAIL/", 0x01020304, 0x7fffffff}}};
  std::string bytes =
      "\xce\x84\x00\x00"s  // 33998
      "\x01"
      "BOATS\x00"
      "\xe8\x03\x00\x00"
      "\x03\x00\x00\x00"s  // 1000 bytes, 3 messages
      "\x01/NETMAIL/\x00"
      "\x04\x03\x02\x01"
      "\xff\xff\xff\x7f"s;
  EXPECT_EQ(EncodeTrafficData(data), bytes);
  EXPECT_EQ(DecodeTrafficData(bytes), data);
  EXPECT_EQ(EncodedSize(data), bytes.size());
}

TEST(TrafficData, RoundTripsOddTagsAndCounters) {
  TrafficData data{-5,
                   {{"", 0, 0},
                    {"A\x01"
                     "B",
                     -1, -2},
                    {std::string(300, 'T'), 7, 1}}};
  EXPECT_EQ(DecodeTrafficData(EncodeTrafficData(data)), data);
  TrafficData start_only{36000, {}};
  EXPECT_EQ(EncodeTrafficData(start_only), "\xa0\x8c\x00\x00"s);
  EXPECT_EQ(DecodeTrafficData("\xa0\x8c\x00\x00"s), start_only);
}

// Counters can hold the bytes 1, X, 0; walking the records never takes them for a tag.
TEST(TrafficData, CountersAreNeverReadAsTags) {
  TrafficData data{1, {{"BOATS", 0x00580100, 0x00580100}, {"X", 1, 1}}};
  TrafficData decoded = DecodeTrafficData(EncodeTrafficData(data));
  ASSERT_EQ(decoded.echos.size(), 2u);
  EXPECT_EQ(decoded.echos[1].tag, "X");
}

TEST(TrafficData, DamagedBytesAreAFailure) {
  const std::string start = "\x01\x00\x00\x00"s;
  const std::string counters = "\x01\x00\x00\x00\x01\x00\x00\x00"s;
  const std::string damaged[] = {
      ""s,
      "\x01\x02\x03"s,
      start +
          "\x02"
          "BOATS\x00"s +
          counters,  // no byte 1 at the record's start
      start +
          "\x01"
          "BOATS"s,  // no byte 0 after the tag
      start +
          "\x01"
          "BOATS\x00"s +
          counters.substr(0, 7),  // counters cut short
      start +
          "\x01"
          "A\x00"s +
          counters + "\x01"s,  // a stray byte after the last record
  };
  for (const std::string& bytes : damaged) {
    try {
      DecodeTrafficData(bytes);
      ADD_FAILURE() << "decoded " << bytes.size() << " damaged bytes";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.code(), platform::kIllegalFunctionCall);
    }
  }
}

}  // namespace
}  // namespace common
