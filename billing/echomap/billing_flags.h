// Items F and I of the main menu: flags asking the companion processor to bill a node now or to
// send it a statement of its account.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

inline constexpr int kForceBillingMode = 0;
inline constexpr int kReissueStatementMode = -1;

// Asks for node addresses until an empty one; each node found is, after a "Y", flagged for
// billing now (mode 0) or for a statement of the activity from a typed date on (mode -1).
void ForceNodeBilling(BillingState& state, int mode);

}  // namespace billing
