#include "billing/menu_features.h"

namespace billing {

// Features of later releases: choosing them returns to the menu unchanged.
void BankLedgerScreen(BillingState&) {}
void CalculateNetworkCost(BillingState&) {}
void DepositFundsScreen(BillingState&) {}
void EditNodeEntry(BillingState&) {}
void ReceiveNodePayments(BillingState&) {}
void ConfigurationOptions(BillingState&) {}
void ReportsMenu(BillingState&) {}
void WithdrawFundsScreen(BillingState&) {}

}  // namespace billing
