// The bank ledger screen (menu item B) and the withdrawal dialog (menu item W).
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// The scrolling list of the ledger with interest, service charge, adjusting entry and the
// requests to send the ledger by netmail or into the echomail forum; returns on ESC.
void BankLedgerScreen(BillingState& state);

// At most one withdrawal, then back to the menu.
void WithdrawFundsScreen(BillingState& state);

}  // namespace billing
