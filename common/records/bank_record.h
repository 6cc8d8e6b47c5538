// The bank ledger TALLBANK.DAT: 47-byte records, record 1 the header holding the current balance.
// Meant for other features: the program state holds the current bank record.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace billing {

inline constexpr int64_t kBankRecordSize = 47;
inline constexpr char kBankFileName[] = "TALLBANK.DAT";

struct BankRecord {
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;  // two digits
  char kind = ' ';   // "O" header, "I" interest/charge/adjustment, "D" deposit, "W" withdrawal
  std::string description = std::string(30, ' ');
  float amount = 0;
  float balance = 0;
  uint8_t reserved[2] = {0, 0};
  bool operator==(const BankRecord&) const = default;
};

BankRecord DecodeBankRecord(std::span<const uint8_t> bytes);
void EncodeBankRecord(const BankRecord& record, std::span<uint8_t> bytes);

// Writes record as record_number of data_dir + TALLBANK.DAT; -1 appends it after the last whole
// record.
void WriteBankRecord(const std::string& data_dir, const BankRecord& record, int64_t record_number);
// Reads record_number into record.
void ReadBankRecord(const std::string& data_dir, BankRecord& record, int64_t record_number);

}  // namespace billing
