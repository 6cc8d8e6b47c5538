// Item M of the main menu: the net's echomap sets the echo feed of every node it lists.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// N<NetKey>.MAP of net.
std::string EchomapFileName(const BillingState& state, const common::ZoneNet& net);

// Imports the echomap of net: each listed node with a live record gets the EchoFeedAddress
// of its feeder in the tree. Lines that cannot be read safely change nothing and are counted in
// a box at the end.
void ImportEchomap(BillingState& state, const common::ZoneNet& net);

}  // namespace billing
