/*
 * Checks ReadNetConfig and the record codec against TALLYMAN.CFG files built in a temporary
 * directory. It covers the default record's bytes at fixed offsets, a byte-exact round trip,
 * creation of a missing file, lookups by key and by record number, and what a failed search leaves
 * in the buffer. The helpers encode whole records back to back and can add a tail of filler bytes,
 * so each test controls exactly which records the file holds.
 */
#include "common/records/net_config_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "testing/temp_dir.h"

namespace common {
namespace {

using testing_support::TempDir;

std::vector<uint8_t> Encoded(const NetConfigRecord& record) {
  std::vector<uint8_t> bytes(kNetConfigRecordSize);
  EncodeNetConfigRecord(record, bytes);
  return bytes;
}

// extra_bytes adds that many 'x' bytes after the last record, which makes a trailing partial
// record whenever it is below kNetConfigRecordSize.
void WriteConfig(const TempDir& dir, const std::vector<NetConfigRecord>& records,
                 size_t extra_bytes = 0) {
  std::string bytes;
  for (const NetConfigRecord& record : records) {
    std::vector<uint8_t> encoded = Encoded(record);
    bytes.append(encoded.begin(), encoded.end());
  }
  bytes.append(extra_bytes, 'x');
  dir.Write("TALLYMAN.CFG", bytes);
}

// Every field set here differs from the defaults (cost basis 3, fee flag 2, domain MARKED), so a
// test can tell which fields a read took from the file and which ones the defaults replaced.
NetConfigRecord Keyed(int16_t zone, int16_t net, const std::string& marker) {
  NetConfigRecord record;
  record.key = NodeAddress{zone, net, 0, 0};
  record.net_address = NodeAddress{zone, net, 1, 0};
  record.net_text_a = FixedText(marker, 40);
  record.net_text_i = FixedText(marker + "-I", 40);
  record.domain_name = FixedText("MARKED", 40);
  record.default_cost_basis = 3;
  record.default_fixed_fee_flag = 2;
  return record;
}

TEST(NetConfigRecord, PinnedBytesOfTheDefaults) {
  TempDir dir;
  NetConfigRecord record;
  EXPECT_FALSE(ReadNetConfig(dir.prefix(), {1, 105}, record));
  std::vector<uint8_t> bytes = Encoded(record);
  // Key 1:105 at offset 716, DataVersion at 356, the defaults' reserved i16 at 342.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 716, bytes.begin() + 724),
            (std::vector<uint8_t>{1, 0, 105, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GetText(bytes, 356, 10), "2.10      ");
  EXPECT_EQ(GetText(bytes, 8, 40), FixedText("FIDONET", 40));
  EXPECT_EQ(GetInt16(bytes, 342), 14);
  // Singles: DefaultBillingPeriod 1.0 at 92, NetNumberB 45.0 at 580, NetChoiceG 2.0 at 704.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 92, bytes.begin() + 96),
            (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 580, bytes.begin() + 584),
            (std::vector<uint8_t>{0x00, 0x00, 0x34, 0x42}));
  EXPECT_EQ(GetSingle(bytes, 704), 2.0f);
  // 804 and 806 are DefaultCostBasis and DefaultFixedFeeFlag: the key ends at 724 and the two
  // 40-byte message areas follow it.
  EXPECT_EQ(GetInt16(bytes, 804), 1);
  EXPECT_EQ(GetInt16(bytes, 806), 1);
  // Untouched by the defaults: NetAddress, NetTextA, NetTextI and the reserved bytes.
  EXPECT_EQ(GetText(bytes, 142, 40), std::string(40, '\0'));
  EXPECT_EQ(bytes[864], 0);
}

TEST(NetConfigRecord, RoundTripKeepsReservedBytes) {
  std::vector<uint8_t> bytes(kNetConfigRecordSize);
  // Every byte gets (i * 7 + 3) mod 256, so any byte the codec drops or moves, reserved bytes
  // included, breaks the equality.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  EXPECT_EQ(Encoded(DecodeNetConfigRecord(bytes)), bytes);
}

TEST(ReadNetConfig, AbsentFileBuildsDefaultsAndCreatesIt) {
  TempDir dir;
  NetConfigRecord record;
  EXPECT_FALSE(ReadNetConfig(dir.prefix(), {0, 0}, record));
  EXPECT_TRUE(dir.Exists("TALLYMAN.CFG"));
  EXPECT_EQ(dir.Size("TALLYMAN.CFG"), 0);
  EXPECT_EQ(record.key, (NodeAddress{0, 0, 0, 0}));
  EXPECT_EQ(TrimText(record.data_version), "2.10");
  EXPECT_EQ(TrimText(record.domain_name), "");

  struct Case {
    ZoneNet net;
    const char* domain;
  } cases[] = {
      {{1, 105}, "FIDONET"}, {{6, 1}, "FIDONET"}, {{7, 1}, ""}, {{21, 1}, ""}, {{0, 0}, ""}};
  // The same buffer is reused across cases, so the empty domains after zone 6 show that the
  // defaults blank the domain rather than keep FIDONET from the previous read.
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadNetConfig(dir.prefix(), c.net, record));
    EXPECT_EQ(TrimText(record.domain_name), c.domain) << c.net.zone;
  }
}

TEST(ReadNetConfig, KeyModeFindsTheRecordAndFixesZeroDefaults) {
  TempDir dir;
  NetConfigRecord a = Keyed(0, 0, "global"), b = Keyed(2, 250, "b"), c = Keyed(1, 105, "c");
  // Zeros stored here must come back as 1, as the read replaces a zero cost basis and a zero fee
  // flag.
  b.default_cost_basis = 0;
  b.default_fixed_fee_flag = 0;
  WriteConfig(dir, {a, b, c});
  NetConfigRecord record;
  EXPECT_TRUE(ReadNetConfig(dir.prefix(), {2, 250}, record));
  EXPECT_EQ(TrimText(record.net_text_a), "b");
  EXPECT_EQ(record.default_cost_basis, 1);
  EXPECT_EQ(record.default_fixed_fee_flag, 1);
  // Zone 0 with net 0 is searched by key, not read as record number 0, and it finds the global
  // record.
  EXPECT_TRUE(ReadNetConfig(dir.prefix(), {0, 0}, record));
  EXPECT_EQ(TrimText(record.net_text_a), "global");
}

TEST(ReadNetConfig, RecordNumberModeIgnoresTheKey) {
  TempDir dir;
  WriteConfig(dir, {Keyed(0, 0, "g"), Keyed(2, 250, "second"), Keyed(1, 105, "third")});
  NetConfigRecord record;
  EXPECT_TRUE(ReadNetConfig(dir.prefix(), {0, 2}, record));
  EXPECT_EQ(TrimText(record.net_text_a), "second");
  // Record 9999 lies past the end, so the defaults come back, keyed 0:0 rather than 0:9999.
  EXPECT_FALSE(ReadNetConfig(dir.prefix(), {0, 9999}, record));
  EXPECT_EQ(record.key, (NodeAddress{0, 0, 0, 0}));
}

TEST(ReadNetConfig, AMissKeepsTheLastRecordsUntouchedFields) {
  TempDir dir;
  // The 100-byte tail after the second record is not a record, so the buffer a miss leaves behind
  // holds record 2's untouched fields.
  WriteConfig(dir, {Keyed(0, 0, "g"), Keyed(2, 250, "last")}, 100);
  NetConfigRecord record;
  EXPECT_FALSE(ReadNetConfig(dir.prefix(), {3, 633}, record));
  EXPECT_EQ(record.key, (NodeAddress{3, 633, 0, 0}));
  EXPECT_EQ(TrimText(record.net_text_a), "last");
  EXPECT_EQ(TrimText(record.net_text_i), "last-I");
  EXPECT_EQ(record.net_address, (NodeAddress{2, 250, 1, 0}));
  EXPECT_EQ(TrimText(record.domain_name), "FIDONET");
  // Record 2 stored 3 here; the defaults reset it to 1, while NetTextA, NetTextI and NetAddress
  // stay as record 2 had them.
  EXPECT_EQ(record.default_cost_basis, 1);
}

TEST(ReadNetConfig, TrailingPartialRecordDoesNotCount) {
  TempDir dir;
  WriteConfig(dir, {Keyed(0, 0, "g"), Keyed(2, 250, "b"), Keyed(1, 105, "c")}, 100);
  NetConfigRecord record;
  EXPECT_TRUE(ReadNetConfig(dir.prefix(), {0, 3}, record));
  // Record 4 would be the 100-byte tail, and a partial record counts as absent.
  EXPECT_FALSE(ReadNetConfig(dir.prefix(), {0, 4}, record));
}

}  // namespace
}  // namespace common
