// AVAILABLE REPORTS: the report programs the operator registered in TALLREP.DAT, added, deleted
// and run from one box.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// Main menu item V. ENTER runs the highlighted entry through RunReport.
void ReportsMenu(BillingState& state);

}  // namespace billing
