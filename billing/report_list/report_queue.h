// The FileForwardRequest of a forwarded report in a net's pending queue N<NetKey>.NPD.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// Where a forwarded report goes: a node by netmail, or the net's echomail forum (0, 0, 0, 0).
struct ForwardDestination {
  float zone = 0.0f;
  float net = 0.0f;
  float node = 0.0f;
  float point = 0.0f;
};

inline ForwardDestination NetmailDestination(float zone, float net, float node, float point) {
  return {zone, net, node, point};
}
inline ForwardDestination EchomailDestination() { return {}; }

// data_dir + "N" + NetKey + ".NPD".
std::string PendingQueueFileName(const std::string& data_dir, const common::ZoneNet& net);

// Appends the "FIL*" entry for the file at path (data directory + name) to the queue of
// queue_net, with the short date and the number 0.
void QueueFileForward(BillingState& state, const common::ZoneNet& queue_net,
                      const ForwardDestination& destination, const std::string& path);

}  // namespace billing
