// The one posting rule of the bank ledger TALLBANK.DAT: an entry is appended with the header's
// balance plus its amount as running balance, then the header's balance grows by the amount.
#pragma once

#include <string_view>

#include "billing/frame/billing_state.h"
#include "billing/posting/posting_file.h"

namespace billing {

// Adds the two writes of one entry to posting: the entry at the end of the ledger, then the
// header. Reads the header afresh; the balances are added in whole cents. Leaves the header as it
// will be in state.bank_record.
void PlanBankEntry(BillingState& state, Posting& posting, char kind, std::string_view description,
                   float amount);

// The ledger's balance once an entry of amount is posted (the header read afresh).
float BankBalanceAfter(BillingState& state, float amount);

// Posts one entry through the posting file.
void PostBankEntry(BillingState& state, char kind, std::string_view description, float amount);

}  // namespace billing
