#include "billing/menu_features.h"

#include "billing/cost/cost_calculation.h"

namespace billing {

// C, CalculateNetworkCost: billing/cost/cost_calculation.cc.

// Features of later releases: choosing them returns to the menu unchanged.
void BankLedgerScreen(BillingState&) {}
void DepositFundsScreen(BillingState&) {}
void EditNodeEntry(BillingState&) {}
void ReceiveNodePayments(BillingState&) {}
void ConfigurationOptions(BillingState&) {}
void ReportsMenu(BillingState&) {}
void WithdrawFundsScreen(BillingState&) {}

}  // namespace billing
