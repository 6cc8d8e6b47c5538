/*
 * Runs the account window of the node entry screen. It saves the screen page, draws a box with
 * nine history rows under the balance, and loops on keys until ESC. The scroll keys move the first
 * row's entry number through MoveHistoryTop, which skips empty entries. SPACE runs ChangeBalance,
 * which checks and stores the form, reads the new balance and an explanation, and passes the
 * difference to PostBalanceChange as one posting. The window is closed by restoring the saved
 * page.
 */
#include "billing/node_entry/account_window.h"

#include <algorithm>

#include "billing/frame/field_editor.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/account_history.h"
#include "billing/node_database/adjustment_notes.h"
#include "billing/node_database/pending_queue.h"
#include "billing/posting/money_input.h"
#include "billing/posting/money_prompts.h"
#include "billing/posting/node_posting.h"
#include "billing/posting/posting_file.h"
#include "common/box_drawing.h"
#include "common/numbers/money.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"

namespace billing {

namespace {

constexpr int kSavedScreenPage = 1;
constexpr int kRows = 9;
// With top at 93 the rows show entries 93 to 100, and the ninth row (101) is blanked, so 93 is the
// highest first row.
constexpr int kLastTop = 93;
constexpr int kLastEntry = 100;
constexpr int kFirstEntryRow = 11;
constexpr int kEntryColumn = 8;
constexpr int kRowWidth = 66;

// Entries are 1-based, with entry n at history[n - 1]. An entry_type of 0 marks an unused slot;
// the tests fill entries from 100 downward.
bool IsEmpty(const common::NodeRecord& record, int entry) {
  return record.history[static_cast<size_t>(entry - 1)].entry_type == 0;
}

// Returns stop even when that entry is empty too, so a record with no entries opens at 100.
int ForwardOverEmpty(const common::NodeRecord& record, int top, int stop) {
  while (top < stop && IsEmpty(record, top)) ++top;
  return top;
}

void BlankRows23And24(BillingState& state) {
  state.screen.Color(7, 1);
  state.screen.Locate(23, 1);
  // 160 blanks from row 23, column 1 cover both 80-column rows.
  state.screen.Print(std::string(160, ' '));
}

void DrawWindowRows(BillingState& state, int top) {
  platform::Screen& s = state.screen;
  const common::NodeRecord& record = state.node_work_record;
  ShowStatusLine(state, "Scroll through the transactions or hit <SPACE> to change current balance");
  s.Color(15, 1);
  s.Locate(9, 23);
  // Padded, so that a shorter balance than the last one shown leaves nothing behind.
  s.Print("Current Account Balance: " + common::FixedText(common::FormatMoney(record.balance), 20));
  const common::ZoneNet net = state.current_net;
  // DescribeHistoryReference uses this to fetch an adjustment note's text by its number from the
  // current net.
  auto read_note = [&state, net](int64_t number) { return ReadAdjustmentNote(state, net, number); };
  for (int entry = top; entry <= top + kRows - 1; ++entry) {
    s.Locate(entry - top + kFirstEntryRow, kEntryColumn);
    // An empty entry among filled ones is blanked too, so that no line of an earlier draw stays.
    if (entry > kLastEntry || IsEmpty(record, entry)) {
      s.Print(std::string(kRowWidth, ' '));
      continue;
    }
    const common::HistoryEntry& item = record.history[static_cast<size_t>(entry - 1)];
    const std::string description =
        DescribeHistoryReference(item.reference, state.config_buffer.net_address.net, read_note);
    s.Print(common::FixedText(HistoryLineText(item, description), kRowWidth));
  }
}

enum class ChangeEnd { kStayOpen, kClose, kFieldRefused };

struct ChangeOutcome {
  ChangeEnd end = ChangeEnd::kStayOpen;
  std::string message;  // for the status line once the window is drawn again
};

// The balance change as a money step: the note, the node's balance and history entry, and the
// "ADJUST" entry, through the posting file, so that a stop at any point leaves all of it or none
// (the next start completes it). The record is read afresh: only the change is applied to it.
// False when the record is not on file (nothing is changed).
bool PostBalanceChange(BillingState& state, int64_t difference, std::string_view note) {
  const common::NodeAddress address = state.node_work_record.address;
  std::optional<StoredNode> stored = ReadStoredNode(state.data_dir, address);
  if (!stored) return false;
  const std::string today = state.clock->DateText();
  // The amount is the difference in money form: for 10.00 to 12.50 the difference is 250 cents and
  // the amount is 2.5.
  const float amount = common::CentsToMoney(difference);
  const std::string what =
      common::FormatAddress(address) + ", balance change of " + common::FormatMoney(amount);
  Posting posting;
  // Without a note the plain adjustment reference is used and nothing is planned for the note
  // file. With a note, the note is planned first and its number goes into the reference.
  std::string reference(kAdjustmentReference);
  if (!note.empty()) {
    reference = AdjustmentReference(PlanAdjustmentNote(posting, state, state.current_net, note));
  }
  common::NodeRecord after = stored->record;
  // Summed in whole cents: from -25.00 to -4.95 the difference is 2005, and -2500 + 2005 gives
  // -495, which is -4.95.
  after.balance = common::CentsToMoney(common::MoneyToCents(after.balance) + difference);
  PushHistoryEntry(after, reference, amount, today);
  // The freshly read record is the before state, so anything another writer put in it since the
  // lookup is kept.
  PlanNodeChange(posting, *stored, after, "node " + what);
  PlanAdjustEntry(posting, state, state.current_net, address, amount, today, "balance change");
  // The work record takes the new state before the posting is carried out, so the redrawn window
  // shows the new balance and entry.
  state.node_work_record = after;
  ShowLeftToCheck(state, CarryOutPosting(state.data_dir, posting));
  return true;
}

// SPACE: the new balance, an explanation, the form stored, then the change as a money step.
ChangeOutcome ChangeBalance(NodeEntryScreen& screen) {
  BillingState& state = screen.state;
  platform::Screen& s = state.screen;
  // Checked first: without a sysop name the form is not stored, so no change is offered.
  if (common::FieldValue(state.page_buffer, kSysopNameField).empty()) {
    return {ChangeEnd::kStayOpen,
            "Enter the sysop name on the form first: a node without one is not stored"};
  }
  if (CheckNodeForm(screen) != 0) return {ChangeEnd::kFieldRefused, ""};

  s.Color(15, 1);
  s.Locate(9, 48);
  s.Print("$");
  ShowStatusLine(state, "Enter the amount that you want the balance of this account to be");
  const float balance = state.node_work_record.balance;
  // Checked before the amount is edited or anything is written. The damaged-balance test expects a
  // damaged balance to end the change with a failure that names the node file.
  CheckStoredBalance(platform::HostPath(common::NodeFileName(
                         state.data_dir, state.node_work_record.address.zone_net())),
                     state.node_work_record);
  const std::string offered = BalanceEditText(balance);
  std::string text = offered;
  const std::string typed = EditField(state, text, 9, 49, 9, true, FieldColours{0, 7, 15, 1});
  if (state.last_key == "ESC") return {ChangeEnd::kClose, ""};
  // The comparison with the offered text comes before parsing. Accepting an offered balance beyond
  // the typing limit, such as 123456.78, therefore changes nothing instead of being refused.
  if (typed.empty() || state.last_key == "IT" || typed == offered) return {};
  const std::optional<int64_t> cents = TypedBalanceCents(typed);
  if (!cents) return {ChangeEnd::kStayOpen, kAmountRefusedMessage};
  // Compared in cents, so typing "10.00" over a balance of 10 gives 0 and changes nothing.
  const int64_t difference = *cents - common::MoneyToCents(balance);
  if (difference == 0) return {};
  // The difference has its own limit. Going from -50000 to 60000 gives 110000.00, which is refused
  // although the typed amount passed.
  if (difference > kMostChangeCents || difference < -kMostChangeCents) {
    return {ChangeEnd::kStayOpen, kChangeRefusedMessage};
  }

  BlankRows23And24(state);
  s.Color(15, 1);
  s.Locate(23, 20);
  s.Print("Enter an explanation for the adjustment");
  s.Locate(24, 20);
  s.Print("> ");
  ShowStatusLine(state, "Enter a brief explanation to remind you in the future why ");
  std::string explanation;
  // Neither the result nor the key that ends this field is checked, so the change goes on
  // whichever key ends it.
  EditField(state, explanation, 24, 22, 35, true, FieldColours{0, 7, 15, 1});
  BlankRows23And24(state);
  state.last_key.clear();

  // The form's own fields first, as any store of the form: the money step changes only the
  // balance and the history.
  if (SaveNodeForm(screen) != SaveResult::kStored ||
      !PostBalanceChange(state, difference, common::TrimText(explanation))) {
    return {ChangeEnd::kStayOpen, "The node could not be stored: the balance was not changed"};
  }
  return {};
}

}  // namespace

int OpeningHistoryTop(const common::NodeRecord& record) {
  return ForwardOverEmpty(record, kLastTop, kLastEntry);
}

int MoveHistoryTop(const common::NodeRecord& record, int top, std::string_view key) {
  // PAGEUP goes back nine entries but not below 1, then forward to the first filled entry. With
  // twenty entries (81 to 100), 93 goes to 84; a second PAGEUP goes to 75, which moves forward to
  // 81.
  if (key == "PAGEUP") return ForwardOverEmpty(record, std::max(top - kRows, 1), kLastEntry);
  if (key == "PAGEDOWN") {
    const int from = top;
    top = std::min(top + kRows, kLastTop);
    if (!IsEmpty(record, top)) return top;
    // An empty first row moves forward. From below 93 the search stops at 93; from 93 or above it
    // may reach 100, so five entries (96 to 100) keep 96.
    return ForwardOverEmpty(record, top,
                            from < kLastTop && top <= kLastTop ? kLastTop : kLastEntry);
  }
  // UP never moves onto an empty entry. DOWN looks only at the 93 limit.
  if (key == "UP") return top > 1 && !IsEmpty(record, top - 1) ? top - 1 : top;
  if (key == "DOWN") return top < kLastTop ? top + 1 : top;
  return top;
}

std::string BalanceEditText(float balance) {
  const int64_t cents = common::MoneyToCents(balance);
  const int64_t magnitude = cents < 0 ? -cents : cents;
  std::string text = cents < 0 ? "-" : "";
  // The whole part is left out between 1 and 99 cents, so 50 cents gives ".5", while 0 gives "0".
  if (magnitude >= 100 || magnitude == 0) text += std::to_string(magnitude / 100);
  if (const int64_t fraction = magnitude % 100) {
    // One decimal is written when the cents end in 0, otherwise two, zero-padded. For example,
    // 1250 gives "12.5", 5 gives ".05" and 78 gives ".78".
    text += fraction % 10 == 0 ? "." + std::to_string(fraction / 10)
                               : (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
  }
  return text;
}

std::optional<int64_t> TypedBalanceCents(std::string_view text) {
  const std::optional<float> amount = ReadAmountText(text, true);
  if (!amount) return std::nullopt;
  return common::MoneyToCents(*amount);
}

bool ShowAccountHistory(NodeEntryScreen& screen) {
  BillingState& state = screen.state;
  platform::Screen& s = state.screen;
  // Page 0 is copied aside so that either way of closing puts the form back as it was.
  s.CopyPage(0, kSavedScreenPage);
  BlankRows23And24(state);
  common::DrawBox(s, 8, 6, 20, 74, 15, 1);
  s.Locate(10, 6);
  s.Print(common::BoxDivider(67));
  int top = OpeningHistoryTop(state.node_work_record);
  DrawWindowRows(state, top);
  for (;;) {
    state.last_key = GetKeyName(state);
    const std::string& key = state.last_key;
    if (key == "ESC") break;
    if (key == " ") {
      const ChangeOutcome outcome = ChangeBalance(screen);
      if (outcome.end == ChangeEnd::kClose) break;
      if (outcome.end == ChangeEnd::kFieldRefused) {
        state.last_key.clear();
        s.CopyPage(kSavedScreenPage, 0);
        CheckNodeForm(screen);  // its message again, over the restored form
        return false;
      }
      // The same first row is kept. The message is shown after the redraw because DrawWindowRows
      // writes its own status line.
      DrawWindowRows(state, top);
      if (!outcome.message.empty()) ShowStatusLine(state, outcome.message);
      continue;
    }
    if (key == "PAGEUP" || key == "PAGEDOWN" || key == "UP" || key == "DOWN") {
      top = MoveHistoryTop(state.node_work_record, top, key);
      DrawWindowRows(state, top);
    }
  }
  // Clears last_key so that the ESC that closed the window is not left in it.
  state.last_key.clear();
  s.CopyPage(kSavedScreenPage, 0);
  return true;
}

}  // namespace billing
