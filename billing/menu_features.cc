#include "billing/menu_features.h"

#include "billing/accounts/node_entry_screen.h"
#include "billing/cost/cost_calculation.h"
#include "billing/money/bank_ledger_screen.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/node_payments.h"
#include "billing/settings/options/configuration_options.h"

namespace billing {

// Features of later releases: choosing them returns to the menu unchanged.
void ReportsMenu(BillingState&) {}

}  // namespace billing
