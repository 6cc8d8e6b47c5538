// Meant for other features: the one writer of a net's pending queue N<NetKey>.NPD, the text file
// through which payments, deposits, the bank ledger, the report viewer and the balance change hand
// their events and requests to the companion processor. The billing program only appends to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "billing/frame/billing_state.h"
#include "billing/posting/posting_file.h"
#include "common/values/node_address.h"

namespace billing {

// The keywords the system writes; a payment writes its check number (upper-cased) or "CASH".
inline constexpr std::string_view kCashKeyword = "CASH";
inline constexpr std::string_view kRestoreKeyword = "OKNOW";
inline constexpr std::string_view kAdjustmentKeyword = "ADJUST";
inline constexpr std::string_view kBankStatementKeyword = "BNK*";
// Followed directly by the full path of the file to send.
inline constexpr std::string_view kFileForwardKeyword = "FIL*";

enum class PendingDateForm {
  kLong,   // mm-dd-yyyy: payments, restores, adjustments
  kShort,  // mm-dd-yy: bank statement and file forward requests
};

// The number of line 3 with its type, which decides only how many digits it can show: a single
// 7, a double 16.
using PendingNumber = std::variant<float, double, int32_t>;

// One entry. The address is what the entry concerns; 0, 0, 0, 0 (the default) stands for the
// net's echomail forum. Whole numbers print alike as singles or integers.
struct PendingEntry {
  common::TypedAddress address;
  std::string keyword;
  PendingDateForm date_form = PendingDateForm::kLong;
  PendingNumber number = 0.0f;
};

// The queue file's name: "N" + NetKey + ".NPD", without the data directory.
std::string PendingQueueFileName(const common::ZoneNet& queue_net);

// The three CR LF lines of an entry written on the day of date_text (mm-dd-yyyy): the four
// address numbers as plain numbers in 14-column print zones, the keyword from column 57; the
// date; the number as a plain number.
std::string PendingEntryText(const PendingEntry& entry, std::string_view date_text);

// A long-dated entry about address with keyword and amount.
PendingEntry QueueEntryOf(const common::NodeAddress& address, std::string_view keyword,
                          float amount);

// Appends entry to the queue of queue_net in state's data directory, dated by state's clock,
// with one write; a write that fails part way leaves the file as it was. A failure to write is
// thrown (the failure screen ends the program).
void AppendPendingEntry(const BillingState& state, const common::ZoneNet& queue_net,
                        const PendingEntry& entry);

// Adds to posting the append of the "ADJUST" entry of a balance change of amount on address, dated
// today (mm-dd-yyyy), to the queue of queue_net. change names the kind of change for the operator
// ("balance change": "<address>, balance change of <amount>").
void PlanAdjustEntry(Posting& posting, const BillingState& state, const common::ZoneNet& queue_net,
                     const common::NodeAddress& address, float amount, std::string_view today,
                     std::string_view change);

}  // namespace billing
