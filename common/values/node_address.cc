/*
 * Converts an address between its record form and its typed form one part at a time, in zone, net,
 * node, point order.
 */
#include "common/values/node_address.h"

#include "common/numbers/number_text.h"

namespace common {

TypedAddress ToTypedAddress(const NodeAddress& address) {
  return {static_cast<float>(address.zone), static_cast<float>(address.net),
          static_cast<float>(address.node), static_cast<float>(address.point)};
}

NodeAddress ToNodeAddress(const TypedAddress& address) {
  return {RoundToInt16(address.zone), RoundToInt16(address.net), RoundToInt16(address.node),
          RoundToInt16(address.point)};
}

}  // namespace common
