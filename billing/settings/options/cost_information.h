// F4 of the net settings: the net's two cost totals for the cost calculation, edited in
// ConfigBuffer (they reach the file with the next store of the net's record).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "billing/frame/billing_state.h"

namespace billing {

// A total as the operator may type it: an optional sign, then digits with at most one point, 15
// digits at most. Anything else is no amount.
std::optional<double> TotalOfText(std::string_view text);

// The cost dialog: the amount of the echo-volume share and the evenly shared cost, until ESC.
void EditCostInformation(BillingState& state);

}  // namespace billing
