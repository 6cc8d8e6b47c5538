/*
 * Formats and appends entries of a net's pending queue file. PendingEntryText renders an entry as
 * three CR LF lines: the address zones and keyword, then the date, then the number. QueueEntryOf
 * builds the long-dated entry used for amounts. AppendPendingEntry writes that text straight to
 * the queue file, dated by the state's clock. PlanAdjustEntry only records the same kind of append
 * in a Posting, with a line for the operator, dated by the caller.
 */
#include "billing/node_database/pending_queue.h"

#include "billing/posting/node_posting.h"
#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"
#include "platform/files/text_file.h"

namespace billing {

std::string PendingQueueFileName(const common::ZoneNet& queue_net) {
  return "N" + common::NetFileKey(queue_net) + ".NPD";
}

std::string PendingEntryText(const PendingEntry& entry, std::string_view date_text) {
  std::string text;
  const common::TypedAddress& a = entry.address;
  // Each number is padded to the next print zone, so after four zones the keyword starts at offset
  // 56 whatever the numbers' widths.
  for (float number : {a.zone, a.net, a.node, a.point}) {
    text += common::PlainNumberText(number);
    common::AdvanceToNextPrintZone(text);
  }
  text += entry.keyword;
  text += "\r\n";
  // The short form keeps mm-dd- and the last two year digits, so "03-07-1993" gives "03-07-" +
  // "93"; a date under 8 characters is written as given.
  if (entry.date_form == PendingDateForm::kShort && date_text.size() >= 8) {
    text += date_text.substr(0, 6);
    text += date_text.substr(date_text.size() - 2);
  } else {
    text += date_text;
  }
  text += "\r\n";
  // Dispatching on the held type lets the number show as many digits as a single or a double can
  // hold.
  text += std::visit([](auto number) { return common::PlainNumberText(number); }, entry.number);
  text += "\r\n";
  return text;
}

PendingEntry QueueEntryOf(const common::NodeAddress& address, std::string_view keyword,
                          float amount) {
  PendingEntry entry;
  entry.address = common::ToTypedAddress(address);
  entry.keyword = keyword;
  entry.date_form = PendingDateForm::kLong;
  entry.number = amount;
  return entry;
}

void AppendPendingEntry(const BillingState& state, const common::ZoneNet& queue_net,
                        const PendingEntry& entry) {
  platform::AppendBytes(state.DataFile(PendingQueueFileName(queue_net)),
                        PendingEntryText(entry, state.clock->DateText()));
}

void PlanAdjustEntry(Posting& posting, const BillingState& state, const common::ZoneNet& queue_net,
                     const common::NodeAddress& address, float amount, std::string_view today,
                     std::string_view change) {
  const std::string queue = PendingQueueFileName(queue_net);
  posting.QueueAppend(queue, AppendOffset(state.data_dir, queue, 1),
                      PendingEntryText(QueueEntryOf(address, kAdjustmentKeyword, amount), today),
                      queue + ": ADJUST entry of " + common::FormatAddress(address) + ", " +
                          std::string(change) + " of " + common::FormatMoney(amount));
}

}  // namespace billing
