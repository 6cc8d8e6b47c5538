/*
 * Maps the 47-byte TALLBANK.DAT records to BankRecord and back at the fixed offsets tabled below,
 * and reads or writes one record by number through platform::RecordFile. Each read or write opens
 * the file by itself.
 */
#include "common/records/bank_record.h"

#include <array>

#include "common/records/record_bytes.h"
#include "platform/files/record_file.h"

namespace billing {

// clang-format off
// offset width field
//    0    2   Month (i16)
//    2    2   Day (i16)
//    4    2   Year (i16, two digits)
//    6    1   Kind
//    7   30   Description
//   37    4   Amount (single)
//   41    4   Balance (single)
//   45    2   reserved
// clang-format on

BankRecord DecodeBankRecord(std::span<const uint8_t> bytes) {
  BankRecord record;
  record.month = common::GetInt16(bytes, 0);
  record.day = common::GetInt16(bytes, 2);
  record.year = common::GetInt16(bytes, 4);
  record.kind = static_cast<char>(bytes[6]);
  record.description = common::GetText(bytes, 7, 30);
  record.amount = common::GetSingle(bytes, 37);
  record.balance = common::GetSingle(bytes, 41);
  // The reserved bytes are kept in the record, so decoding and then encoding gives back the same
  // 47 bytes.
  record.reserved[0] = bytes[45];
  record.reserved[1] = bytes[46];
  return record;
}

void EncodeBankRecord(const BankRecord& record, std::span<uint8_t> bytes) {
  common::PutInt16(bytes, 0, record.month);
  common::PutInt16(bytes, 2, record.day);
  common::PutInt16(bytes, 4, record.year);
  bytes[6] = static_cast<uint8_t>(record.kind);
  common::PutText(bytes, 7, 30, record.description);
  common::PutSingle(bytes, 37, record.amount);
  common::PutSingle(bytes, 41, record.balance);
  bytes[45] = record.reserved[0];
  bytes[46] = record.reserved[1];
}

void WriteBankRecord(const std::string& data_dir, const BankRecord& record, int64_t record_number) {
  platform::RecordFile file(data_dir + kBankFileName, kBankRecordSize);
  // With 3 whole records, -1 writes record 4; the append test shows that a partial tail does not
  // count as a record.
  if (record_number == -1) record_number = file.RecordCount() + 1;
  // The buffer starts zeroed, so any byte that encoding does not set is written as 0.
  std::array<uint8_t, kBankRecordSize> bytes{};
  EncodeBankRecord(record, bytes);
  file.WriteRecord(record_number, bytes);
}

void ReadBankRecord(const std::string& data_dir, BankRecord& record, int64_t record_number) {
  platform::RecordFile file(data_dir + kBankFileName, kBankRecordSize);
  std::array<uint8_t, kBankRecordSize> bytes{};
  file.ReadRecord(record_number, bytes);
  record = DecodeBankRecord(bytes);
}

}  // namespace billing
