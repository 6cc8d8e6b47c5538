// Addresses the operator types, read strictly: every screen that looks up a node by a typed
// address refuses text the lenient address reading (ParseAddress, whose TypedAddress need not fit
// a record) would turn into some other node. What these accept fits a record: a NodeAddress.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/values/node_address.h"

namespace common {

// The address of a typed text "zone:net/node[.point]", "net/node[.point]", "node[.point]" or,
// with node_shown 0 or more, ".point" (a point of the node shown). Parts left out come from
// current_net. Every part must be a whole number written in digits, within zone 1-32767,
// net 0-32767, node 0-9999 and point 0-32767, the parts taken from current_net too. Returns
// nothing for anything else: empty text, "N/A", signs, fractions, letters, a part out of range.
std::optional<NodeAddress> ReadTypedAddress(std::string_view text, const ZoneNet& current_net,
                                            int node_shown = -1);

// True when text is an address by the rules above but for its node number, which lies from
// 10,000 to 32,767: real nodelists hold such nodes (1:134/13401), and the node database has no
// slot for them, so a screen says why it refuses one rather than calling it no address.
bool NamesNodeBeyondDatabase(std::string_view text, const ZoneNet& current_net);
inline constexpr char kNodeBeyondDatabaseMessage[] = "The database holds node numbers up to 9,999";

}  // namespace common
