/*
 * Posts entries to the bank ledger, whose record 1 is a header holding the running balance.
 * PlanBankEntry numbers the new entry from the current record count and reads the header afresh,
 * stopping on a damaged balance before it queues anything. It then adds two writes to a Posting:
 * the entry, whose balance is the header's plus the amount in whole cents, and after it the header
 * carrying that balance. PostBankEntry plans and carries out one entry on its own. Callers that
 * need more writes in the same posting call PlanBankEntry themselves, and BankBalanceAfter
 * previews the same sum before they ask for confirmation.
 */
#include "billing/money/bank_posting.h"

#include <array>

#include "common/numbers/money.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "platform/files/dos_path.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

// The record is encoded into a zero-filled buffer of exactly kBankRecordSize bytes, which goes to
// the posting as a string.
std::string EncodedBankRecord(const BankRecord& record) {
  std::array<uint8_t, kBankRecordSize> bytes{};
  EncodeBankRecord(record, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The header as it stands in the file now; its balance is what every entry adds to, and a
// damaged one (NaN, infinite, beyond any balance) stops the posting before it is planned.
BankRecord ReadSoundBankHeader(BillingState& state) {
  BankRecord header;
  ReadBankRecord(state.data_dir, header, 1);
  // A failure here comes before any write is queued, so every file stays as it was.
  common::CheckStoredAmount(header.balance, platform::HostPath(state.DataFile(kBankFileName)),
                            "the balance of the bank ledger");
  return header;
}

}  // namespace

void PlanBankEntry(BillingState& state, Posting& posting, char kind, std::string_view description,
                   float amount) {
  int64_t entry_number;
  {
    platform::RecordFile file(state.DataFile(kBankFileName), kBankRecordSize);
    // The header is counted too, so a header-only ledger gets entry 2, and a ledger of two records
    // gets entry 3, whatever record 2 holds.
    entry_number = file.RecordCount() + 1;
  }
  state.bank_record = ReadSoundBankHeader(state);
  BankRecord header = state.bank_record;

  common::RecordDate today = common::RecordDateFromText(state.clock->DateText());
  BankRecord entry;
  entry.month = today.month;
  entry.day = today.day;
  entry.year = today.year;
  entry.kind = kind;
  entry.description = common::FixedText(description, 30);
  entry.amount = amount;
  // For example, a header of -25.00 and an amount of 20.05 give -4.95.
  entry.balance = common::AddMoneyInCents(header.balance, amount);
  // Record n starts at byte (n - 1) * kBankRecordSize, so entry 3 is written at twice the record
  // size.
  posting.Write(kBankFileName, (entry_number - 1) * kBankRecordSize, EncodedBankRecord(entry));

  header.balance = entry.balance;
  posting.Write(kBankFileName, 0, EncodedBankRecord(header));
  state.bank_record = header;
}

float BankBalanceAfter(BillingState& state, float amount) {
  return common::AddMoneyInCents(ReadSoundBankHeader(state).balance, amount);
}

void PostBankEntry(BillingState& state, char kind, std::string_view description, float amount) {
  Posting posting;
  PlanBankEntry(state, posting, kind, description, amount);
  CarryOutPosting(state.data_dir, posting);
}

}  // namespace billing
