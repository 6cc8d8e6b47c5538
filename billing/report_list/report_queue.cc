/*
 * Builds a net's pending-queue file name and appends one forward request to that file as three
 * lines. The first line holds the destination's four numbers, each padded to the next print zone,
 * then "FIL*" and the path. The second is a short date and the third is the number 0.
 */
#include "billing/report_list/report_queue.h"

#include "common/number_text.h"
#include "common/value_routines.h"
#include "platform/text_file.h"

namespace billing {

std::string PendingQueueFileName(const std::string& data_dir, const common::ZoneNet& net) {
  return data_dir + "N" + common::NetFileKey(net.zone, net.net) + ".NPD";
}

void QueueFileForward(BillingState& state, const common::ZoneNet& queue_net,
                      const ForwardDestination& destination, const std::string& path) {
  std::string address_line;
  for (float value : {destination.zone, destination.net, destination.node, destination.point}) {
    address_line += common::PlainNumberText(value);
    common::AdvanceToNextPrintZone(address_line);
  }
  const std::string date = state.clock->DateText();
  // The date keeps its first six characters and the two at positions 8 and 9. A date text shorter
  // than 8 characters makes substr throw std::out_of_range.
  const std::string short_date = date.substr(0, 6) + date.substr(8, 2);
  platform::AppendText(PendingQueueFileName(state.data_dir, queue_net),
                       platform::JoinCrLfLines(
                           {address_line + "FIL*" + path, short_date, common::PlainNumberText(0)}));
}

}  // namespace billing
