// The node entry screen, item E of the main menu: one node's account record on the node form,
// looked up by the address typed into its first field; F1 the account window, F2 the node list,
// F3 deleting the node. A new address becomes a new node.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// Runs the screen until the operator leaves the form with ESC, after storing the node shown.
void EditNodeEntry(BillingState& state);

}  // namespace billing
