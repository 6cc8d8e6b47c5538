// Writing a net's node database: records, index and reference list.
#pragma once

#include "billing/billing_state.h"

namespace billing {

// Rebuilds the index and the reference list of zone:net from its node file, clears the net's
// RebuildFlag and stores its configuration record.
void RebuildNetIndex(BillingState& state, float zone, float net);

}  // namespace billing
