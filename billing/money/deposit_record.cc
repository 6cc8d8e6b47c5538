/*
 * Stores and rebuilds the 33-byte DEPOSIT.DAT record and computes its check word.
 * MakeDepositRecord pads both texts first, so the word always covers the stored padded text.
 * Encode and Decode use the offsets in the layout table below, so a record that is encoded and
 * then decoded compares equal.
 */
#include "billing/money/deposit_record.h"

#include <cmath>

#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"

namespace billing {

// clang-format off
// offset width field
//    0   15   PayerAddress (text)
//   15   12   CheckNumber (text)
//   27    4   Amount (single)
//   31    2   CheckWord (i16)
// clang-format on

namespace {

// Check number characters are weighted 16 to 27, after the 15 address weights.
constexpr int kCheckNumberWeightOffset = 15;
constexpr double kCentsFactor = 100.0;
// Words are reduced modulo this, into 0..32767.
constexpr int64_t kCheckWordRange = 32768;

}  // namespace

// Padding happens here too, so trailing blanks add their weights. For example, "3:640/201.0" and
// "CASH" give 16005 from the texts.
int16_t CheckWord(std::string_view payer_address, std::string_view check_number, float amount) {
  std::string address = common::FixedText(payer_address, kPayerAddressWidth);
  std::string check = common::FixedText(check_number, kCheckNumberWidth);
  int64_t characters = 0;
  for (size_t i = 0; i < address.size(); ++i) {
    characters += static_cast<uint8_t>(address[i]) * static_cast<int64_t>(i + 1);
  }
  for (size_t i = 0; i < check.size(); ++i) {
    characters +=
        static_cast<uint8_t>(check[i]) * static_cast<int64_t>(i + 1 + kCheckNumberWeightOffset);
  }
  // The decimal value, so that 20.05 gives 5 cents and not 4.99.
  double value = common::DecimalValue(amount);
  double dollars = std::trunc(value);
  // Rounded to millionths of a cent so that .29 gives 29 cents, not 28.999999999999996.
  double cents = std::round((value - dollars) * kCentsFactor * 1e6) / 1e6;
  // Truncation drops any cents fraction: 12.345 gives 16005 + 12 + 34.5 = 16051.5, which becomes
  // 16051.
  int64_t whole =
      static_cast<int64_t>(std::trunc(static_cast<double>(characters) + dollars + cents));
  // The second modulo makes a negative sum positive. For -99999.99: 16005 - 99999 - 99 = -84093,
  // and -84093 + 3 × 32768 = 14211.
  return static_cast<int16_t>(((whole % kCheckWordRange) + kCheckWordRange) % kCheckWordRange);
}

DepositRecord MakeDepositRecord(std::string_view payer_address, std::string_view check_number,
                                float amount) {
  DepositRecord record;
  record.payer_address = common::FixedText(payer_address, kPayerAddressWidth);
  record.check_number = common::FixedText(check_number, kCheckNumberWidth);
  record.amount = amount;
  record.check_word = CheckWord(record.payer_address, record.check_number, amount);
  return record;
}

DepositRecord DecodeDepositRecord(std::span<const uint8_t> bytes) {
  DepositRecord record;
  record.payer_address = common::GetText(bytes, 0, kPayerAddressWidth);
  record.check_number = common::GetText(bytes, 15, kCheckNumberWidth);
  record.amount = common::GetSingle(bytes, 27);
  record.check_word = common::GetInt16(bytes, 31);
  return record;
}

void EncodeDepositRecord(const DepositRecord& record, std::span<uint8_t> bytes) {
  common::PutText(bytes, 0, kPayerAddressWidth, record.payer_address);
  common::PutText(bytes, 15, kCheckNumberWidth, record.check_number);
  common::PutSingle(bytes, 27, record.amount);
  common::PutInt16(bytes, 31, record.check_word);
}

}  // namespace billing
