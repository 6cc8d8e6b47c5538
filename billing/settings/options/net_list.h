// F2 of the net settings: the list of every configured net, each with the system name of its
// host record, to pick the net to work on.
#pragma once

#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "common/values/node_address.h"

namespace billing {

struct NetListLine {
  common::ZoneNet net;
  // The key's address text padded to 15 columns, then the host's system name or the mark of a
  // net whose nodelist was never compiled.
  std::string line;
};

// The keys of the net records of TALLYMAN.CFG (records 2 onward), in file order, in one pass.
std::vector<common::NodeAddress> ConfiguredNetKeys(const std::string& data_dir);

// Every net record of TALLYMAN.CFG (records 2 onward) in file order: one pass over the file and
// one look-up of the host record zone:net/0 in each net's node files, which creates a missing
// node file and index as every look-up does.
std::vector<NetListLine> ListConfiguredNets(const std::string& data_dir);

// Stores CurrentNet's record, lists the nets, and loads the picked one (ESC keeps CurrentNet).
// A picked net outside the workable range is refused with a message.
void SelectNetwork(BillingState& state);

}  // namespace billing
