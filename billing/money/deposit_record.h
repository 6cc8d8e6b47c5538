// The pending deposit file DEPOSIT.DAT: one 33-byte record per payment received and not yet
// deposited, for the payments of every net.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/records/posting_file_layout.h"

namespace billing {

// The posting file's check knows them too: a money step writes only whole records of it.
using common::kDepositFileName;
using common::kDepositRecordSize;
inline constexpr size_t kPayerAddressWidth = 15;
inline constexpr size_t kCheckNumberWidth = 12;
// The check number of a cash payment.
inline constexpr char kCashCheckNumber[] = "CASH";

struct DepositRecord {
  std::string payer_address = std::string(kPayerAddressWidth, ' ');  // zone:net/node.point, cut
  std::string check_number = std::string(kCheckNumberWidth, ' ');    // upper case, or "CASH"
  float amount = 0;                                                  // as entered, not cut to cents
  int16_t check_word = 0;
  bool operator==(const DepositRecord&) const = default;
};

// The integrity word over the two texts as stored (blank padding included) and the amount:
// address characters weighted 1 to 15, check number characters 16 to 27, plus the whole dollars
// and the cents, reduced to 0..32767. Nothing reads it back; it is kept for the companion
// processor and for anyone who wants to spot an edited item.
int16_t CheckWord(std::string_view payer_address, std::string_view check_number, float amount);

// A record of the given payment with its texts cut or padded and its check word computed.
DepositRecord MakeDepositRecord(std::string_view payer_address, std::string_view check_number,
                                float amount);

DepositRecord DecodeDepositRecord(std::span<const uint8_t> bytes);
void EncodeDepositRecord(const DepositRecord& record, std::span<uint8_t> bytes);

}  // namespace billing
