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

// A damaged file is a failure that names the file and the byte, counted from 1, where the record
// that is not whole begins.
TEST(TrafficData, DamagedBytesAreAFailureNamingTheFileAndTheByte) {
  const std::string start = "\x01\x00\x00\x00"s;
  const std::string counters = "\x01\x00\x00\x00\x01\x00\x00\x00"s;
  struct Case {
    std::string bytes;
    size_t byte_number;
  } cases[] = {
      {""s, 1},
      {"\x01\x02\x03"s, 1},
      {start +
           "\x02"
           "BOATS\x00"s +
           counters,
       5},  // no byte 1 at the record's start
      {start + "\x01"
               "BOATS"s,
       5},  // no byte 0 after the tag
      {start +
           "\x01"
           "BOATS\x00"s +
           counters.substr(0, 7),
       5},  // counters cut short
      {start +
           "\x01"
           "A\x00"s +
           counters + "\x01"s,
       16},  // a stray byte after the last record
  };
  for (const Case& c : cases) {
    try {
      DecodeTrafficData(c.bytes, "/srv/fido/AREASUM.DAT");
      ADD_FAILURE() << "decoded " << c.bytes.size() << " damaged bytes";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.code(), platform::kIllegalFunctionCall);
      EXPECT_EQ(failure.Subject(),
                "/srv/fido/AREASUM.DAT: damaged at byte " + std::to_string(c.byte_number));
    }
  }
}

}  // namespace
}  // namespace common
