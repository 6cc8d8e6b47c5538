// Item M of the main menu: the net's echomap sets the echo feed of every node it lists.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// N<NetKey>.MAP of net.
std::string EchomapFileName(const BillingState& state, const common::ZoneNet& net);

// Imports the echomap of net: each listed node with a live record gets the EchoFeedAddress
// of its feeder in the tree. The box is on the screen before the file is read; at the end it
// says how many feeds were set (and how many listed nodes have no record), with the lines that
// cannot be read safely, which change nothing, counted beside them, and waits for a key.
void ImportEchomap(BillingState& state, const common::ZoneNet& net);

}  // namespace billing
