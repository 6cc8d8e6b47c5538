/*
 * Runs the dialog that records payments received from nodes: each pass reads an address, a check
 * number or CASH, and an amount, then posts them. ReceiveOnePayment gathers and checks the input,
 * rereads the node record, asks the large-balance and CANCEL questions, and hands the fresh stored
 * record to PlanPayment. PlanPayment builds one Posting holding the node change, one deposit item
 * and the queue entries, and CarryOutPosting performs it. The state's current net and node work
 * record carry over from one payment to the next, so they supply the missing parts of the next
 * typed address.
 */
#include "billing/money/node_payments.h"

#include <array>
#include <optional>
#include <string>

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/money/deposit_record.h"
#include "billing/node_database/account_history.h"
#include "billing/node_database/pending_queue.h"
#include "billing/posting/money_input.h"
#include "billing/posting/money_prompts.h"
#include "billing/posting/node_posting.h"
#include "billing/posting/posting_file.h"
#include "common/box_drawing.h"
#include "common/numbers/money.h"
#include "common/records/node_index.h"
#include "common/typed_address.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// The billing status that makes the dialog ask whether to lift the CANCEL before posting.
constexpr int16_t kCancelStatus = 4;
constexpr char kNotActiveMessage[] = "That node is not active!";

// What lifting a CANCEL puts back: the status number written to the record and the name shown in
// the question.
struct RestoredStatus {
  int16_t status;
  const char* name;
};

// Status 1 gives Non-Billable and 2 gives Billable; every other value, such as 0 or 7, gives
// Exempt with status 3.
RestoredStatus StatusToRestore(int16_t status_before_cancel) {
  if (status_before_cancel == 1) return {1, "Non-Billable"};
  if (status_before_cancel == 2) return {2, "Billable"};
  return {3, "Exempt"};
}

// The message of an address that names no node, on row 24 cleared first, so that a shorter
// message leaves nothing of a longer one behind.
void ShowNotActive(BillingState& state, std::string_view message = kNotActiveMessage) {
  state.screen.Color(7, 1);
  state.screen.BlankAt(24, 1, 80);
  state.screen.Color(15, 1);
  state.screen.PrintAt(24, 28, message);
}

// The done line of a payment dropped after its address was accepted, whether the check number or
// amount was left empty or the balance box was refused.
std::string NotPosted(const common::NodeAddress& address) {
  return "Payment from node " + common::FormatAddress(address) + " not posted";
}

// A payment for a node of another net makes that net the current one for the rest of the run: the
// header shows it, and the next address typed in part is completed from it.
void SwitchToNodesNet(BillingState& state, const common::NodeAddress& address) {
  const common::ZoneNet net = address.zone_net();
  if (net == state.current_net) return;
  state.current_net = net;
  // The net's configuration is loaded into the state before the header is redrawn for the new net.
  common::ReadNetConfig(state.data_dir, net, state.config_buffer);
  ShowDefaultNet(state);
}

// The CANCEL question; true when the operator lifts the status.
bool AskToLiftCancel(BillingState& state, float new_balance, const RestoredStatus& restore) {
  // The red box overwrites the payment box; its question is answered by one key, and y or Y, after
  // upper-casing, lifts the status.
  common::DrawBox(state.screen, 11, 15, 16, 65, 15, 4);
  state.screen.PrintAt(12, 17, "This node currently has a 'CANCEL' status.");
  state.screen.PrintAt(13, 17, "Balance is now: " + common::FormatMoney(new_balance));
  state.screen.PrintAt(15, 17,
                       std::string("Restore previous status of '") + restore.name + "'? (Y/N) ");
  return common::UpperCase(GetKeyName(state)) == "Y";
}

// One payment as collected by the prompts, before the record is read again for posting.
struct Payment {
  common::NodeAddress address;  // as typed
  std::string check_number;     // upper case, or "CASH"
  float amount = 0;
};

// Works out every write of one payment: node, deposit item, then the queue entries in one write.
Posting PlanPayment(BillingState& state, const Payment& payment, const StoredNode& stored,
                    std::optional<RestoredStatus> restore) {
  const std::string today = state.clock->DateText();
  common::NodeRecord after = stored.record;
  // The sum is taken in whole cents, so a stream of ten 0.10 payments from -0.30 ends at exactly
  // 0.70 rather than drifting.
  after.balance = common::AddMoneyInCents(stored.record.balance, payment.amount);
  if (restore) after.billing_status = restore->status;
  PushHistoryEntry(after, payment.check_number, payment.amount, today);
  after.last_payment_date = common::RecordDateFromText(today);

  Posting posting;
  PlanNodeChange(posting, stored, after,
                 "node " + common::FormatAddress(after.address) + ", payment of " +
                     common::FormatMoney(payment.amount));

  DepositRecord item =
      MakeDepositRecord(common::FormatAddress(after.address), payment.check_number, payment.amount);
  // The deposit item is encoded into a fixed-size buffer, and that buffer becomes the bytes of the
  // step.
  std::array<uint8_t, kDepositRecordSize> item_bytes{};
  EncodeDepositRecord(item, item_bytes);
  // The append offset is fixed when planning, so a replay of the posting file writes the same item
  // at the same place instead of adding a second one.
  posting.Write(kDepositFileName,
                AppendOffset(state.data_dir, kDepositFileName, kDepositRecordSize),
                std::string(item_bytes.begin(), item_bytes.end()));

  const common::NodeAddress& a = payment.address;
  PendingEntry entry = QueueEntryOf(a, payment.check_number, payment.amount);
  std::string entries;
  std::string what = payment.check_number + " entry";
  // When the CANCEL is lifted, a restore entry carrying the new balance goes ahead of the payment
  // entry. For a -25.00 balance paid 20.05, it carries -4.95.
  if (restore) {
    PendingEntry restore_entry = entry;
    restore_entry.keyword = kRestoreKeyword;
    restore_entry.number = after.balance;
    entries += PendingEntryText(restore_entry, today);
    what = std::string(kRestoreKeyword) + " and " + payment.check_number + " entries";
  }
  entries += PendingEntryText(entry, today);
  std::string queue = PendingQueueFileName(a.zone_net());
  // Both entries travel in one queue append step, so they land in the queue together and in this
  // order.
  posting.QueueAppend(queue, AppendOffset(state.data_dir, queue, 1), std::move(entries),
                      queue + ": " + what + " of " + common::FormatAddress(a) + ", payment of " +
                          common::FormatMoney(payment.amount));

  // The record after the payment stays in the state and supplies the node number when the next
  // address is completed.
  state.node_work_record = after;
  return posting;
}

// One payment from the address prompt on; false when the operator ends the dialog.
bool ReceiveOnePayment(BillingState& state) {
  // Returns true after every outcome except an empty address, so a refused or dropped payment
  // leaves the dialog waiting for the next address.
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 10, 10, 17, 70, 15, 1);
  screen.Color(11);
  screen.PrintAt(11, 29, "RECEIVING NODE PAYMENT");
  ShowStatusLine(state,
                 "Enter the network address of the payment you are entering <RETURN> to end)");
  screen.Color(11, 1);
  screen.PrintAt(13, 15, "Node Number: ");
  std::string text;
  EditField(state, text, 13, 28, 15, true, kMoneyFieldColours);
  if (text.empty()) return false;

  Payment payment;
  // The address may be typed in part; the current net and the last node number fill what is
  // missing.
  std::optional<common::NodeAddress> address =
      common::ReadTypedAddress(text, state.current_net, state.node_work_record.address.node);
  if (!address) {
    // An address whose node number lies beyond what the database can hold gets its own message
    // instead of the not-active one.
    ShowNotActive(state, common::NamesNodeBeyondDatabase(text, state.current_net)
                             ? common::kNodeBeyondDatabaseMessage
                             : kNotActiveMessage);
    return true;
  }
  payment.address = *address;
  // The lookup searches by the address in the work record, so it is set first; on success the
  // found record replaces the work record.
  state.node_work_record.address = *address;
  if (!common::FindNodeRecord(state.data_dir, state.node_work_record, state.node_compare_record)) {
    ShowNotActive(state);
    return true;
  }
  SwitchToNodesNet(state, *address);
  screen.Color(7, 1);
  // Row 24 is cleared so that the message from an earlier payment does not stay under the new one.
  screen.BlankAt(24, 1, 80);
  state.node_work_record = state.node_compare_record;
  screen.Color(15, 1);
  screen.PrintAt(14, 15,
                 std::string(13, ' ') + common::TrimText(state.node_work_record.sysop_name));

  ShowStatusLine(state, "Enter the check # or 'CASH' if cash was received <RETURN> alone to abort");
  screen.Color(11, 1);
  screen.PrintAt(15, 15, "Enter Check # or CASH: ");
  // A check number that the check refuses is asked for again with the refusal message, so only
  // accepted text or an empty field comes back.
  std::string check = EditCheckedField(
      state, "", 15, 38, 10, kMoneyFieldColours,
      [](const std::string& t) { return !IsRefusedCheckNumber(common::UpperCase(t)); },
      kCheckNumberRefusedMessage);
  if (check.empty()) {
    ShowDoneLine(state, NotPosted(payment.address));
    return true;
  }
  payment.check_number = common::UpperCase(check);

  ShowStatusLine(state, "Enter the dollar amount of payment <RETURN> alone to abort");
  screen.Color(11, 1);
  screen.PrintAt(16, 15, "Enter Amount Of Payment: $");
  std::string amount_text = EditCheckedField(
      state, "", 16, 41, 9, kMoneyFieldColours,
      [](const std::string& t) { return ReadAmountText(t, true).has_value(); },
      kAmountRefusedMessage);
  // The accepted text is read again to get the amount. When the field was left empty, no amount
  // comes back and the payment is dropped.
  std::optional<float> amount = ReadAmountText(amount_text, true);
  if (!amount) {
    ShowDoneLine(state, NotPosted(payment.address));
    return true;
  }
  payment.amount = *amount;

  // The record as it stands now: the companion processor may have written it since the lookup.
  std::optional<StoredNode> stored = ReadStoredNode(state.data_dir, payment.address);
  // A node that has gone since the lookup is reported as not active, and nothing is written.
  if (!stored) {
    ShowNotActive(state);
    return true;
  }
  const float balance_after = common::AddMoneyInCents(stored->record.balance, payment.amount);
  // Any box about the resulting balance comes before the CANCEL question; refusing it drops the
  // payment.
  if (!GoOnWithBalance(state, balance_after)) {
    ShowDoneLine(state, NotPosted(payment.address));
    return true;
  }
  std::optional<RestoredStatus> restore;
  // The CANCEL question is asked only for a node in that status. Answering no still posts the
  // payment but keeps status 4.
  if (stored->record.billing_status == kCancelStatus) {
    RestoredStatus offered = StatusToRestore(stored->record.status_before_cancel);
    if (AskToLiftCancel(state, balance_after, offered)) restore = offered;
  }
  // Read again after the questions.
  stored = ReadStoredNode(state.data_dir, payment.address);
  // If the node disappeared while the questions waited, nothing is posted.
  if (!stored) {
    ShowNotActive(state);
    return true;
  }
  // The plan is built from the record as read just now. Nodes that CarryOutPosting reports as
  // needing a check are shown to the operator.
  ShowLeftToCheck(state,
                  CarryOutPosting(state.data_dir, PlanPayment(state, payment, *stored, restore)));
  ShowDoneLine(state, "Payment of " + common::FormatMoney(payment.amount) + " from node " +
                          common::FormatAddress(payment.address) + " posted");
  return true;
}

}  // namespace

// The loop ends only when ReceiveOnePayment sees an empty address.
void ReceiveNodePayments(BillingState& state) {
  ClearWithTitleHeader(state);
  while (ReceiveOnePayment(state)) {
  }
}

}  // namespace billing
