// The outer step of the nodelist compiler: a net or a whole network (group) becomes the list of
// requested nets, whose segments one scan of the network's nodelist compiles, followed by the
// pointlists of their point-nets.
#pragma once

#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "common/values/node_address.h"

namespace billing {

// A net of TALLYMAN.CFG (records 2 on, in file order) as the compiler chooses among them.
struct ConfiguredNet {
  common::NodeAddress key;
  std::string domain_name;  // trimmed and upper-cased
};
std::vector<ConfiguredNet> ReadConfiguredNets(const std::string& data_dir);

// Compiles the nets of target, a zone:net (it begins with a number) or a network name matched
// against the nets' DomainName in any case, from the nodelist of the first net's network in
// DOMAIN.DAT, then the pointlists POINTNET.DAT names for them. A network without nets, a
// network without a nodelist spec, and a spec no file matches end on a message box: the
// operator presses a key, or an unattended run logs the request and the reason instead.
void CompileNodelistGroup(BillingState& state, const std::string& target);

}  // namespace billing
