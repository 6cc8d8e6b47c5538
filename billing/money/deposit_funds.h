// The deposit dialog (menu item D): the totals of the pending payments, the item list with its
// corrections, and the deposit itself, one "D" entry in the bank ledger.
#pragma once

#include <cstdint>
#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// The totals of the pending items of DEPOSIT.DAT, added in whole cents.
struct DepositTotals {
  int check_count = 0;  // items not "CASH" with an amount above 0
  int64_t check_cents = 0;
  int cash_count = 0;  // "CASH" items with an amount above 0
  int64_t cash_cents = 0;
  int64_t total_cents() const { return check_cents + cash_cents; }
};

// One pass over DEPOSIT.DAT, which it creates empty when it is missing.
DepositTotals ScanDeposits(const std::string& data_dir);

void DepositFundsScreen(BillingState& state);

}  // namespace billing
