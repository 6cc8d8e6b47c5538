// The two money files after a crash or a hand edit, DEPOSIT.DAT and TALLBANK.DAT: a record of any
// bytes decodes, encodes to the same bytes, and its check word can be worked out
// for any amount the money prompts take.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "billing/money/deposit_record.h"
#include "billing/posting/money_input.h"
#include "common/records/bank_record.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> deposit_bytes(billing::kDepositRecordSize, 0);
  std::vector<uint8_t> bank_bytes(billing::kBankRecordSize, 0);
  for (size_t i = 0; i < size; ++i) {
    deposit_bytes[i % deposit_bytes.size()] = data[i];
    bank_bytes[i % bank_bytes.size()] = data[i];
  }
  std::vector<uint8_t> again(deposit_bytes.size(), 0);
  const billing::DepositRecord deposit = billing::DecodeDepositRecord(deposit_bytes);
  billing::EncodeDepositRecord(deposit, again);
  FUZZ_CHECK(again == deposit_bytes);
  // The check word is only ever worked out for an amount typed at the money prompts, never for
  // one read from the file, so only amounts in the prompts' range are given to it.
  if (std::fabs(static_cast<double>(deposit.amount)) <= billing::kHighestAmount) {
    const int16_t check_word =
        billing::CheckWord(deposit.payer_address, deposit.check_number, deposit.amount);
    FUZZ_CHECK(check_word >= 0);
  }

  again.assign(bank_bytes.size(), 0);
  billing::EncodeBankRecord(billing::DecodeBankRecord(bank_bytes), again);
  FUZZ_CHECK(again == bank_bytes);
  return 0;
}
