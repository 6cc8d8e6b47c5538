#include "common/records/config_record_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/net_config_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "testing/temp_dir.h"

namespace common {
namespace {

using testing_support::TempDir;

NetConfigRecord Keyed(int16_t zone, int16_t net, const std::string& marker) {
  NetConfigRecord record;
  record.key = NodeAddress{zone, net, 0, 0};
  record.net_text_a = FixedText(marker, 40);
  record.net_text_i = FixedText(marker, 40);
  return record;
}

void WriteConfig(const TempDir& dir, const std::vector<NetConfigRecord>& records) {
  std::string bytes;
  std::vector<uint8_t> encoded(kNetConfigRecordSize);
  for (const NetConfigRecord& record : records) {
    EncodeNetConfigRecord(record, encoded);
    bytes.append(encoded.begin(), encoded.end());
  }
  dir.Write(kConfigFileName, bytes);
}

// Every read through the cache fills the buffer as the search of the file does: the record
// found, or the defaults over the file's last record.
TEST(ConfigRecordCache, ReadsFillTheBufferAsTheFileSearchDoes) {
  TempDir dir;
  WriteConfig(dir, {Keyed(0, 0, "global"), Keyed(2, 5020, "big"), Keyed(2, 5020, "twin"),
                    Keyed(1, 105, "last")});
  ConfigRecordCache cache;
  for (ZoneNet c :
       std::vector<ZoneNet>{{2, 5020}, {1, 105}, {0, 0}, {3, 712}, {2, 5020.5f}, {0, 3}}) {
    NetConfigRecord plain = Keyed(9, 9, "before");
    NetConfigRecord cached = plain;
    bool plain_found = ReadNetConfig(dir.prefix(), c, plain);
    bool cached_found = ReadNetConfig(dir.prefix(), c, cached, &cache);
    EXPECT_EQ(cached_found, plain_found) << c.zone << ":" << c.net;
    EXPECT_EQ(cached, plain) << c.zone << ":" << c.net;
  }
}

// The cache holds the file open for its operation and follows every store made through it; a
// record it names that no longer has its key (the file written by someone else) is found by a
// search of the file instead.
TEST(ConfigRecordCache, FollowsItsOwnStoresAndChecksEveryKey) {
  TempDir dir;
  WriteConfig(dir, {Keyed(0, 0, "global"), Keyed(2, 5020, "big"), Keyed(1, 105, "small")});
  ConfigRecordCache cache;
  NetConfigRecord buffer;
  ASSERT_TRUE(ReadNetConfig(dir.prefix(), {1, 105}, buffer, &cache));
  EXPECT_EQ(cache.RecordCount(), 3);
  EXPECT_EQ(cache.FindKey({1, 105}, 1), 3);

  // Keys swapped in place behind its back: the key of the record named is checked.
  WriteConfig(dir, {Keyed(0, 0, "global"), Keyed(1, 105, "moved"), Keyed(2, 5020, "big")});
  ASSERT_TRUE(ReadNetConfig(dir.prefix(), {1, 105}, buffer, &cache));
  EXPECT_EQ(TrimText(buffer.net_text_a), "moved");
  EXPECT_EQ(cache.FindKey({1, 105}, 1), 2);

  // Another directory is another file.
  TempDir other;
  WriteConfig(other, {Keyed(0, 0, "global"), Keyed(3, 712, "other")});
  EXPECT_FALSE(ReadNetConfig(other.prefix(), {1, 105}, buffer, &cache));
  EXPECT_TRUE(ReadNetConfig(other.prefix(), {3, 712}, buffer, &cache));
  EXPECT_EQ(TrimText(buffer.net_text_a), "other");
  EXPECT_EQ(cache.RecordCount(), 2);
}

}  // namespace
}  // namespace common
