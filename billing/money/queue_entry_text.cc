/*
 * Builds the three CR LF lines of a pending queue entry and names the queue file of a zone:net.
 */
#include "billing/money/queue_entry_text.h"

#include "common/number_text.h"
#include "common/value_routines.h"

namespace billing {

std::string PendingEntryText(float zone, float net, float node, float point,
                             std::string_view keyword, std::string_view date_line, float number) {
  std::string line;
  // After each of the four address parts the line is advanced to the next print zone, so the
  // keyword follows the point's zone.
  for (float part : {zone, net, node, point}) {
    line += common::PlainNumberText(part);
    common::AdvanceToNextPrintZone(line);
  }
  line += keyword;
  return line + "\r\n" + std::string(date_line) + "\r\n" + common::PlainNumberText(number) + "\r\n";
}

std::string QueueFileName(float zone, float net) {
  return "N" + common::NetFileKey(zone, net) + ".NPD";
}

}  // namespace billing
