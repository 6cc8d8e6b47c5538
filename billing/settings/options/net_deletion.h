// F3 of the net settings: deleting CurrentNet's records from TALLYMAN.CFG, and on request its
// own files N<NetKey>.*.
#pragma once

#include <string>
#include <vector>

#include "billing/frame/billing_state.h"

namespace billing {

// The files of net that a deletion with its files removes: every N<NetKey>.* of the
// data directory (the adjustment notes <NetKey>.TNX have no "N" and stay). Names as found.
std::vector<std::string> NetOwnFiles(const std::string& data_dir, const common::ZoneNet& net);

// Asks twice, then deletes. Refuses, with a message, the default net, and the files of a net
// whose NetKey another configured net shares. After a deletion CurrentNet is the default net
// again (0:0 without a global record) and ConfigBuffer holds its record. Returns whether the net
// was deleted.
bool DeleteNetwork(BillingState& state);

}  // namespace billing
