#include "billing/menu_features.h"

#include "billing/money/bank_ledger_screen.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/node_payments.h"
// ConfigurationOptions (item S): billing/settings/options/configuration_options.cc
#include "billing/settings/options/configuration_options.h"

namespace billing {

// Features of later releases: choosing them returns to the menu unchanged.
void CalculateNetworkCost(BillingState&) {}
void EditNodeEntry(BillingState&) {}
void ReportsMenu(BillingState&) {}

}  // namespace billing
