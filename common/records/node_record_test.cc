/*
 * Pins the byte layout of the node record. It checks a new record byte by byte against an expected
 * image, pins one encoded history entry, checks that the default record is all zeros, checks that
 * any random bytes survive a decode and encode, and checks that each decoded field comes from its
 * own offset. ByteRuns builds the expected images in order. RandomBytes gives repeatable input
 * from a seed, so a failure reproduces.
 */
#include "common/records/node_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/records/record_bytes.h"

namespace common {
namespace {

using Bytes = std::vector<uint8_t>;

// A fixed seed gives the same bytes on every run. Each byte keeps the low 8 bits of one generator
// output.
Bytes RandomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator());
  return bytes;
}

// Builds expected record bytes run by run, so that a test states every byte once, in order.
class ByteRuns {
 public:
  // Appends the given bytes as they are. Each builder returns *this so that runs chain in record
  // order.
  ByteRuns& Raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  // Appends `count` copies of `byte`. Blanks and Zeros are the two fills the records use.
  ByteRuns& Repeat(size_t count, uint8_t byte) {
    bytes_.insert(bytes_.end(), count, byte);
    return *this;
  }
  // Blank is the space byte 0x20, which FixedText pads with.
  ByteRuns& Blanks(size_t count) { return Repeat(count, ' '); }
  ByteRuns& Zeros(size_t count) { return Repeat(count, 0); }
  // The running size is the offset of the next run. The tests assert it at 173 and at 4096 to
  // catch a miscounted run.
  size_t size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Each default differs from the others and from zero, so the pinned bytes show which default
// landed in which field.
NetConfigRecord NetWithDefaults() {
  NetConfigRecord net;
  net.default_periodic_charge = 12.5f;
  net.default_billing_period = 3;
  net.default_billing_day = 14.5f;  // rounds to the even neighbour: 14
  net.default_billing_status = 2;
  net.default_cost_basis = 3;
  net.default_fixed_fee_flag = 1;
  return net;
}

// Each trailing number is the record offset where that run starts.
TEST(NewNodeRecord, PinnedBytes) {
  NodeRecord record = NewNodeRecord(NodeAddress{2, 250, 17, 0}, NetWithDefaults(), "03-07-1993");
  Bytes encoded(kNodeRecordSize);
  EncodeNodeRecord(record, encoded);

  ByteRuns expected;
  // Little-endian int16s: 250 is 0xFA 0x00.
  expected.Raw({2, 0, 0xFA, 0, 17, 0, 0, 0});   // 0 address 2:250/17.0
  // 25 + 25 + 30 + 20 + 20 + 2 = 122 blanks run from offset 8 to 130.
  expected.Blanks(25 + 25 + 30 + 20 + 20 + 2);  // 8 names and contact fields 1 to 4
  expected.Zeros(5);                            // 130 reserved
  expected.Blanks(12);                          // 135 contact field 6
  expected.Raw({3, 0, 7, 0, 93, 0});            // 147 created 03-07-93
  expected.Zeros(4);                            // 153 balance 0
  expected.Raw({3, 0, 14, 0, 93, 0});           // 157 billing date: the billing day
  expected.Zeros(6);                            // 163 no last payment
  // 12.5 as a little-endian IEEE single is 0x41480000, with its low byte first.
  expected.Raw({0, 0, 0x48, 0x41});             // 169 periodic charge 12.5
  ASSERT_EQ(expected.size(), 173u);
  // 100 entries x (6 + 12 + 6) = 2400 bytes. Each entry is zero date, blank reference, zero amount
  // and type.
  for (int i = 0; i < 100; ++i) expected.Zeros(6).Blanks(12).Zeros(6);  // 173 empty history
  expected.Blanks(400);                                                 // 2573 note lines
  expected.Raw({14, 0, 3, 0});                      // 2973 billing day, billing period
  // The kNoAddress value as the encoder writes it.
  expected.Raw({0, 0, 0, 0, 0xFF, 0xFF, 0, 0});     // 2977 no alternate address
  expected.Raw({2, 0, 0xFA, 0, 17, 0, 0, 0});       // 2985 contact: the record's own
  expected.Raw({0, 0, 2, 0, 0, 0});                 // 2993 reserved, status 2, reserved
  expected.Blanks(36);                              // 2999 reserved text
  expected.Raw({1, 0}).Zeros(8);                    // 3035 listed, 3037 reserved
  expected.Raw({0, 0, 2, 0});                       // 3045 status before cancel, member
  expected.Blanks(10);                              // 3049 contact field 5
  expected.Raw({0, 0, 0, 0, 0xFF, 0xFF, 0, 0});     // 3059 no echo feed
  expected.Zeros(2 + 8 + 2 + 2 + 4);                // 3067 statement .. reserved amount
  // Cost basis 3 and fee flag 1 come from the net, then 8 reserved zeros, then deleted flag 0.
  expected.Raw({3, 0, 1, 0}).Zeros(8).Raw({0, 0});  // 3085 cost basis, fee flag, 3097 live
  expected.Blanks(120);                             // 3099 nodelist line
  // 192 zeros and 685 blanks make up the 877-byte tail.
  expected.Zeros(192).Blanks(685);                  // 3219 tail
  ASSERT_EQ(expected.size(), size_t{kNodeRecordSize});
  EXPECT_EQ(encoded, expected.bytes());
}

// "2004" gives year 4, and the billing date reuses the created month and year with the rounded day
// 14.
TEST(NewNodeRecord, TakesTheYearFromTheLastTwoDigits) {
  NodeRecord record = NewNodeRecord(NodeAddress{1, 1, 1, 0}, NetWithDefaults(), "12-31-2004");
  EXPECT_EQ(record.created_date, (RecordDate{12, 31, 4}));
  EXPECT_EQ(record.billing_date, (RecordDate{12, 14, 4}));
}

TEST(HistoryEntry, PinnedBytes) {
  HistoryEntry entry;
  entry.date = RecordDate{3, 7, 93};
  // "PAY CHK 101" has 11 characters, so FixedText pads it with one blank to 12.
  entry.reference = FixedText("PAY CHK 101", 12);
  entry.amount = -12.5f;
  entry.entry_type = kBillingHistoryEntryType;
  Bytes encoded(kHistoryEntrySize);
  EncodeHistoryEntry(entry, encoded);
  // The amount -12.5 differs from 12.5 only in the sign bit, so its top byte is 0xC1 instead of
  // 0x41.
  Bytes expected = {3,   0,   7,   0,   93,  0,   'P', 'A', 'Y',  ' ',  'C', 'H',
                    'K', ' ', '1', '0', '1', ' ', 0,   0,   0x48, 0xC1, 13,  0};
  EXPECT_EQ(encoded, expected);
  // Decoding the pinned bytes must give back the same entry, which checks both directions.
  EXPECT_EQ(DecodeHistoryEntry(expected), entry);

  Bytes empty(kHistoryEntrySize);
  EncodeHistoryEntry(EmptyHistoryEntry(), empty);
  // An unused place encodes with a blank reference, not zeros.
  EXPECT_EQ(empty, ByteRuns().Zeros(6).Blanks(12).Zeros(6).bytes());
}

TEST(NodeRecord, DefaultIsTheZeroRecord) {
  // The 0xAA fill makes any byte the encoder skips show up as a mismatch.
  Bytes encoded(kNodeRecordSize, 0xAA);
  EncodeNodeRecord(NodeRecord(), encoded);
  EXPECT_EQ(encoded, Bytes(kNodeRecordSize, 0));
}

// Any bytes, reserved ones and never-written texts included, come back exactly as read.
TEST(NodeRecord, RoundTripKeepsEveryByte) {
  // Three seeds give three unrelated records. A byte comparison is used because random floats can
  // be NaN, which never compares equal as a value.
  for (unsigned seed : {1u, 2u, 3u}) {
    Bytes original = RandomBytes(kNodeRecordSize, seed);
    Bytes encoded(kNodeRecordSize);
    EncodeNodeRecord(DecodeNodeRecord(original), encoded);
    EXPECT_EQ(encoded, original) << "seed " << seed;
  }
}

// The round trip cannot see a field read and written at the same wrong offset; this can.
TEST(NodeRecord, DecodeReadsEveryFieldAtItsOffset) {
  // Random bytes make each field's value differ from its neighbours', so a field read from the
  // wrong offset fails.
  Bytes b = RandomBytes(kNodeRecordSize, 7);
  // Singles and the double are read back bit for bit, whatever the random bytes spell.
  auto same_single = [&](float value, size_t offset) {
    // memcmp compares bits because a NaN pattern would fail an == comparison.
    float stored = GetSingle(b, offset);
    return std::memcmp(&value, &stored, sizeof value) == 0;
  };
  auto address = [&](size_t offset) {
    return NodeAddress{GetInt16(b, offset), GetInt16(b, offset + 2), GetInt16(b, offset + 4),
                       GetInt16(b, offset + 6)};
  };
  auto date = [&](size_t offset) {
    return RecordDate{GetInt16(b, offset), GetInt16(b, offset + 2), GetInt16(b, offset + 4)};
  };
  NodeRecord r = DecodeNodeRecord(b);
  EXPECT_EQ(r.address, address(0));
  EXPECT_EQ(r.system_name, GetText(b, 8, 25));
  EXPECT_EQ(r.sysop_name, GetText(b, 33, 25));
  EXPECT_EQ(r.contact_field1, GetText(b, 58, 30));
  EXPECT_EQ(r.contact_field2, GetText(b, 88, 20));
  EXPECT_EQ(r.contact_field3, GetText(b, 108, 20));
  EXPECT_EQ(r.contact_field4, GetText(b, 128, 2));
  EXPECT_EQ(r.contact_field6, GetText(b, 135, 12));
  EXPECT_EQ(r.created_date, date(147));
  EXPECT_TRUE(same_single(r.balance, 153));
  EXPECT_EQ(r.billing_date, date(157));
  EXPECT_EQ(r.last_payment_date, date(163));
  EXPECT_TRUE(same_single(r.periodic_charge, 169));
  // Checking entry 0 and entry 99 pins both the history's start and its 24-byte stride.
  EXPECT_EQ(r.history[0].date, date(173));
  EXPECT_EQ(r.history[99].reference, GetText(b, 173 + 24 * 99 + 6, 12));
  EXPECT_TRUE(same_single(r.history[99].amount, 173 + 24 * 99 + 18));
  EXPECT_EQ(r.history[99].entry_type, GetInt16(b, 173 + 24 * 99 + 22));
  EXPECT_EQ(r.note_lines[0], GetText(b, 2573, 80));
  // 2573 + 4 x 80 = 2893 is the last note line.
  EXPECT_EQ(r.note_lines[4], GetText(b, 2893, 80));
  EXPECT_EQ(r.billing_day, GetInt16(b, 2973));
  EXPECT_EQ(r.billing_period, GetInt16(b, 2975));
  EXPECT_EQ(r.alternate_address, address(2977));
  EXPECT_EQ(r.contact_address, address(2985));
  EXPECT_EQ(r.billing_status, GetInt16(b, 2995));
  EXPECT_EQ(r.system_state, GetInt16(b, 3035));
  EXPECT_EQ(r.status_before_cancel, GetInt16(b, 3045));
  EXPECT_EQ(r.membership_status, GetInt16(b, 3047));
  EXPECT_EQ(r.contact_field5, GetText(b, 3049, 10));
  EXPECT_EQ(r.echo_feed_address, address(3059));
  EXPECT_EQ(r.statement_requested, GetInt16(b, 3067));
  double stored_day = GetDouble(b, 3069);
  // Compared bit for bit for the same NaN reason as the singles.
  EXPECT_EQ(std::memcmp(&r.statement_from_day, &stored_day, sizeof stored_day), 0);
  EXPECT_EQ(r.force_billing, GetInt16(b, 3077));
  EXPECT_EQ(r.hub_flag, GetInt16(b, 3079));
  EXPECT_TRUE(same_single(r.reserved_amount, 3081));
  EXPECT_EQ(r.cost_basis, GetInt16(b, 3085));
  EXPECT_EQ(r.fixed_fee_flag, GetInt16(b, 3087));
  EXPECT_EQ(r.deleted_flag, GetInt16(b, 3097));
  EXPECT_EQ(r.nodelist_line, GetText(b, 3099, 120));
}

}  // namespace
}  // namespace common
