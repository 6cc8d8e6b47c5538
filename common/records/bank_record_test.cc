/*
 * Pins the byte layout of a bank header and checks where an appended record lands when the file
 * ends in a partial record.
 */
#include "common/records/bank_record.h"

#include <gtest/gtest.h>

#include <array>

#include "common/records/record_bytes.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

TEST(BankRecord, PinnedBytesOfTheHeader) {
  BankRecord header;
  header.month = 3;
  header.day = 7;
  header.year = 93;
  header.kind = 'O';
  header.description = common::FixedText("Account File Opened", 30);
  header.amount = 0;
  header.balance = 12.5f;
  std::array<uint8_t, kBankRecordSize> bytes{};
  EncodeBankRecord(header, bytes);
  // The int16 fields are little-endian, so year 93 is 5d 00; amount 0 is four zero bytes, and
  // balance 12.5f is the IEEE single 0x41480000, stored as 00 00 48 41.
  std::string expected = std::string("\x03\x00\x07\x00\x5d\x00O", 7) +
                         "Account File Opened           " + std::string(4, '\0') +
                         std::string("\x00\x00\x48\x41", 4) + std::string(2, '\0');
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  EXPECT_EQ(DecodeBankRecord(bytes), header);
}

TEST(WriteBankRecord, AppendsAfterTheLastWholeRecord) {
  testing_support::TempDir dir;
  BankRecord record;
  record.kind = 'I';
  WriteBankRecord(dir.prefix(), record, 1);
  // Two stray bytes after record 1 leave a partial second record.
  dir.Write("TALLBANK.DAT", dir.Read("TALLBANK.DAT") + "xx");
  record.kind = 'D';
  WriteBankRecord(dir.prefix(), record, -1);
  // A size of exactly two records shows that the append went to record 2 and wrote over the stray
  // bytes instead of following them.
  EXPECT_EQ(dir.Size("TALLBANK.DAT"), 2 * kBankRecordSize);
  BankRecord read;
  ReadBankRecord(dir.prefix(), read, 2);
  EXPECT_EQ(read.kind, 'D');
}

}  // namespace
}  // namespace billing
