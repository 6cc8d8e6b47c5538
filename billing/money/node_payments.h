// The payment dialog (menu item R): payments received from nodes, each recorded in the node's
// account, in DEPOSIT.DAT and in the net's pending queue.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// Returns when the operator enters an empty address.
void ReceiveNodePayments(BillingState& state);

}  // namespace billing
