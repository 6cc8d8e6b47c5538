#include "billing/menu_features.h"

// ConfigurationOptions (item S): billing/settings/options/configuration_options.cc
#include "billing/settings/options/configuration_options.h"

namespace billing {

// Features of later releases: choosing them returns to the menu unchanged.
void BankLedgerScreen(BillingState&) {}
void CalculateNetworkCost(BillingState&) {}
void DepositFundsScreen(BillingState&) {}
void EditNodeEntry(BillingState&) {}
void ReceiveNodePayments(BillingState&) {}
void ReportsMenu(BillingState&) {}
void WithdrawFundsScreen(BillingState&) {}

}  // namespace billing
