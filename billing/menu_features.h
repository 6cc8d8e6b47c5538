// The features the main menu starts. Those not built yet return at once to the menu.
#pragma once

#include "billing/frame/billing_state.h"
#include "billing/report_list/reports_menu.h"

namespace billing {

void BankLedgerScreen(BillingState& state);
void CalculateNetworkCost(BillingState& state);
void DepositFundsScreen(BillingState& state);
void EditNodeEntry(BillingState& state);
void ForceNodeBilling(BillingState& state, int statement_flag);
void ImportEchomap(BillingState& state, float zone, float net);
void ReceiveNodePayments(BillingState& state);
void ConfigurationOptions(BillingState& state);
void WithdrawFundsScreen(BillingState& state);

}  // namespace billing
