// Nodelist compilation as the main menu and the unattended command line start it.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// Compiles the nets of target: a zone:net, a network (DomainName), or the empty text for the
// operator's choice from the list of groups.
void SelectCompileTarget(BillingState& state, const std::string& target);

}  // namespace billing
