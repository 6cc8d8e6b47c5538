/*
 * Totals the pending payment items of the deposit file by cash and checks, lets them be examined
 * and corrected one at a time, and deposits their sum as one "D" bank ledger entry. ScanDeposits
 * reads every item and stops on a damaged amount. DepositFundsScreen shows the totals and loops on
 * E, M and ESC, scanning again after each examination. A correction bundles the item rewrite, and
 * where the payer's node is found its balance, note, history and "ADJUST" entry, into one Posting.
 * The deposit bundles the bank entry with the deletion of the deposit file. Screen pages 1 and 2
 * keep what lies under the item list and the correction prompt, so each can be restored when it
 * closes.
 */
#include "billing/money/deposit_funds.h"

#include <array>
#include <optional>
#include <vector>

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/money/bank_posting.h"
#include "billing/money/deposit_record.h"
#include "billing/node_database/account_history.h"
#include "billing/node_database/adjustment_notes.h"
#include "billing/node_database/pending_queue.h"
#include "billing/posting/money_input.h"
#include "billing/posting/money_prompts.h"
#include "billing/posting/node_posting.h"
#include "billing/posting/posting_file.h"
#include "common/box_drawing.h"
#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/typed_address.h"
#include "common/values/value_routines.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

// The item list shows five items at once, on rows 13 to 17.
constexpr int kItemRows = 5;
constexpr int kFirstItemRow = 13;
constexpr int kItemListPage = 1;
constexpr int kCorrectionPage = 2;
constexpr char kCorrectionNote[] = "Correction to Deposit";
constexpr char kDefaultDescription[] = "NODE PAYMENT DEPOSIT";
constexpr FieldColours kCorrectionColours{15, 1, 15, 1};

// The divider is as wide as the inside of the box, columns 11 to 69.
std::string Divider() { return common::BoxDivider(59); }

void DrawDepositFrame(BillingState& state) {
  common::DrawBox(state.screen, 10, 10, 20, 70, 15, 1);
  state.screen.PrintAt(12, 10, Divider());
}

// Each call opens the file anew, so the count includes corrections made meanwhile.
int64_t DepositItemCount(const std::string& data_dir) {
  platform::RecordFile file(data_dir + kDepositFileName, kDepositRecordSize);
  return file.RecordCount();
}

// record_number counts from 1, matching the list's first item.
DepositRecord ReadDepositItem(const std::string& data_dir, int64_t record_number) {
  platform::RecordFile file(data_dir + kDepositFileName, kDepositRecordSize);
  std::array<uint8_t, kDepositRecordSize> bytes{};
  file.ReadRecord(record_number, bytes);
  return DecodeDepositRecord(bytes);
}

void DrawSummary(BillingState& state, const DepositTotals& totals) {
  platform::Screen& screen = state.screen;
  screen.Color(15, 1);
  // The rows of the totals whole: a shorter amount after a correction leaves nothing behind.
  for (int row = 13; row <= 16; ++row) screen.BlankAt(row, 11, 59);
  const std::string check_count = std::to_string(totals.check_count);
  screen.Locate(13, 27);
  screen.Color(11);
  screen.Print(check_count);
  screen.Color(15);
  screen.Print(" Checks Totalling ");
  screen.Color(11);
  screen.Print(common::FormatMoney(common::CentsToMoney(totals.check_cents)));
  screen.Locate(14, 27);
  screen.Print(std::to_string(totals.cash_count));
  screen.Color(15);
  screen.Print(" Cash Totalling   ");
  screen.Color(11);
  screen.Print(common::FormatMoney(common::CentsToMoney(totals.cash_cents)));
  screen.Color(15);
  // The rule and the TOTAL DEPOSIT label grow with the number of digits in the check count, so
  // they line up under the amounts printed after it.
  screen.PrintAt(15, 25, std::string(check_count.size() + 29, '-'));
  screen.PrintAt(16, 27, std::string(check_count.size(), ' ') + " TOTAL DEPOSIT    ");
  screen.Color(11);
  screen.Print(common::FormatMoney(common::CentsToMoney(totals.total_cents())));
  screen.Color(15);
  screen.PrintAt(18, 25, "Examine Deposit or Make Deposit");
  screen.Color(11);
  // Reprints the option letters in colour 11 over the text just drawn. "Make" starts at 25 + 19 =
  // 44, after "Examine Deposit or ".
  screen.PrintAt(18, 25, "E");
  screen.PrintAt(18, 44, "M");
  ShowStatusLine(state, "Press 'E' to Examine the deposits, 'M' to make the deposit, ESC to abort");
}

// The trailing blanks cover what a longer amount left on the row.
std::string ItemText(const DepositRecord& item) {
  return common::FixedText(item.payer_address, kPayerAddressWidth) + "  " +
         common::FixedText(item.check_number, kCheckNumberWidth) + "  " +
         common::FormatMoney(item.amount) + "    ";
}

// first is the record number on the top row. Rows past the last item are filled with 48 blanks.
void DrawItems(BillingState& state, int64_t first) {
  const int64_t count = DepositItemCount(state.data_dir);
  state.screen.Color(11, 1);
  for (int k = 1; k <= kItemRows; ++k) {
    int64_t record_number = first + k - 1;
    state.screen.PrintAt(kFirstItemRow - 1 + k, 22,
                         record_number <= count
                             ? ItemText(ReadDepositItem(state.data_dir, record_number))
                             : std::string(48, ' '));
  }
}

// Repaints a list row in new colours from what is already on screen. It reads 40 characters from
// column 22 and reprints them from column 20 after two blanks, without reading the file again.
void DrawCursorRow(BillingState& state, int cursor, int foreground, int background) {
  int row = kFirstItemRow - 1 + cursor;
  std::string text = state.screen.TextAt(row, 22, 40);
  state.screen.Color(foreground, background);
  state.screen.PrintAt(row, 20, "  " + common::FixedText(text, 40));
}

// The money text of an amount without its dollar sign: what the correction field offers.
std::string OfferedAmountText(float amount) {
  std::string text = common::FormatMoney(amount);
  text.erase(text.find('$'), 1);
  return text;
}

std::string EncodedItem(const DepositRecord& item) {
  std::array<uint8_t, kDepositRecordSize> bytes{};
  EncodeDepositRecord(item, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// Works out and carries out a correction of item record_number from old to new_amount: the item,
// then (when its payer can be found) the note, the node and the "ADJUST" entry.
void PostCorrection(BillingState& state, int64_t record_number, DepositRecord item,
                    float new_amount) {
  const float old_amount = item.amount;
  item.amount = new_amount;
  // The check word is worked out again from the new amount.
  item.check_word = CheckWord(item.payer_address, item.check_number, new_amount);
  Posting posting;
  // The item's own write is always queued, even when the payer cannot be found.
  posting.Write(kDepositFileName, (record_number - 1) * kDepositRecordSize, EncodedItem(item));

  const std::string payer = common::TrimText(item.payer_address);
  std::optional<common::NodeAddress> address;
  // A full field may hold an address cut at 15 characters: another node's, perhaps.
  if (common::FixedText(item.payer_address, kPayerAddressWidth).back() == ' ') {
    address = common::ReadTypedAddress(payer, state.current_net);
  }
  std::optional<StoredNode> stored;
  if (address) stored = ReadStoredNode(state.data_dir, *address);
  // Without a node the posting holds only the item. The status line tells the user to set the
  // payer's balance on the node screen.
  if (!stored) {
    CarryOutPosting(state.data_dir, posting);
    ShowStatusLine(state, "Item corrected; set the balance of " + payer + " on the node screen");
    return;
  }
  // The difference is taken in whole cents: correcting 30.00 to 25.00 gives -5.00.
  const float difference =
      common::CentsToMoney(common::MoneyToCents(new_amount) - common::MoneyToCents(old_amount));
  // If the user does not go on, the posting is dropped unperformed and nothing is written, not
  // even the item.
  if (!GoOnWithBalance(state, common::AddMoneyInCents(stored->record.balance, difference))) return;
  // Read again after the question: the companion processor may have written the record.
  stored = ReadStoredNode(state.data_dir, *address);
  // If the node is gone after the question, nothing is written.
  if (!stored) return;

  const std::string today = state.clock->DateText();
  const common::ZoneNet payer_net = address->zone_net();
  const int64_t note_number = PlanAdjustmentNote(posting, state, payer_net, kCorrectionNote);

  common::NodeRecord after = stored->record;
  // The new balance is built on the record read after the question.
  after.balance = common::AddMoneyInCents(stored->record.balance, difference);
  // The history entry refers to the note just planned by its number.
  PushHistoryEntry(after, AdjustmentReference(note_number), difference, today);
  PlanNodeChange(posting, *stored, after,
                 "node " + common::FormatAddress(after.address) + ", deposit correction of " +
                     common::FormatMoney(difference));

  PlanAdjustEntry(posting, state, payer_net, *address, difference, today, "deposit correction");
  state.node_work_record = after;
  ShowLeftToCheck(state, CarryOutPosting(state.data_dir, posting));
}

void CorrectItem(BillingState& state, int64_t record_number) {
  DepositRecord item = ReadDepositItem(state.data_dir, record_number);
  // Keeps the screen under the prompt in page 2. Every way out restores it from there.
  state.screen.CopyPage(0, kCorrectionPage);
  state.screen.Color(11, 1);
  state.screen.PrintAt(19, 23, "Enter new dollar amount: " + std::string(20, ' '));
  const std::string offered = OfferedAmountText(item.amount);
  std::string text = offered;
  float new_amount = 0;
  for (;;) {
    EditField(state, text, 19, 48, 9, true, kCorrectionColours);
    // ESC, "IT", an empty field and the unchanged offered text all leave without posting.
    if (state.last_key == "ESC" || state.last_key == "IT" || text.empty() || text == offered) {
      state.screen.CopyPage(kCorrectionPage, 0);
      return;
    }
    const std::optional<float> typed = ReadAmountText(text, true);
    if (!typed) {
      ShowStatusLine(state, kAmountRefusedMessage);
      // A refused amount shows why and opens the field again for another try.
      continue;
    }
    // The payer's balance moves by the difference, and its "ADJUST" entry carries it: a
    // difference of more than one amount would not keep its cents there.
    const int64_t difference = common::MoneyToCents(*typed) - common::MoneyToCents(item.amount);
    if (difference > kMostChangeCents || difference < -kMostChangeCents) {
      ShowStatusLine(state, kChangeRefusedMessage);
      continue;
    }
    new_amount = *typed;
    break;
  }
  state.screen.CopyPage(kCorrectionPage, 0);
  // A typed amount equal to the old one, such as "30" against "30.00", posts nothing.
  if (new_amount == item.amount) return;
  PostCorrection(state, record_number, item, new_amount);
}

void ExamineItems(BillingState& state) {
  platform::Screen& screen = state.screen;
  // The screen under the list goes to page 1 and comes back when ESC ends the list.
  screen.CopyPage(0, kItemListPage);
  ClearWithTitleHeader(state);
  DrawDepositFrame(state);
  screen.PrintAt(18, 10, Divider());
  screen.PrintAt(19, 23, "Scroll through items, ENTER to Edit");
  screen.Color(11);
  screen.PrintAt(11, 29, "EXAMINE CURRENT DEPOSIT");

  int64_t first = 1;
  // cursor is the highlighted row, 1 to kItemRows, so the item under it is first + cursor - 1.
  int cursor = 1;
  DrawItems(state, first);
  for (;;) {
    // The row is highlighted only while a key is awaited. Whatever the key, it returns to the list
    // colours before the key is handled.
    DrawCursorRow(state, cursor, 15, 4);
    std::string key = GetKeyName(state);
    DrawCursorRow(state, cursor, 11, 1);
    const int64_t record_number = first + cursor - 1;
    if (key == "ENTER") {
      CorrectItem(state, record_number);
      // The list is redrawn because the correction may have changed the item's amount.
      DrawItems(state, first);
    } else if (key == "DOWN") {
      // DOWN moves only when a later item exists. It moves the cursor until the bottom row, then
      // scrolls the list by one.
      if (record_number < DepositItemCount(state.data_dir)) {
        if (cursor < kItemRows) {
          ++cursor;
        } else {
          ++first;
          DrawItems(state, first);
        }
      }
    } else if (key == "UP") {
      // UP moves the cursor until the top row, then scrolls back while first is above 1.
      if (record_number > 1) {
        if (cursor > 1) {
          --cursor;
        } else if (first > 1) {
          --first;
          DrawItems(state, first);
        }
      }
    } else if (key == "ESC") {
      screen.CopyPage(kItemListPage, 0);
      return;
    }
  }
}

// "M": the description, then the "D" entry and the deletion of DEPOSIT.DAT. True when the dialog
// ends.
bool MakeDeposit(BillingState& state) {
  const DepositTotals totals = ScanDeposits(state.data_dir);
  // Returning false keeps DepositFundsScreen waiting for another option.
  if (totals.total_cents() <= 0) {
    ShowStatusLine(state, "There is nothing to deposit: the items add up to $0.00 or less");
    return false;
  }
  platform::Screen& screen = state.screen;
  DrawDepositFrame(state);
  screen.Color(11);
  screen.PrintAt(11, 33, "MAKING DEPOSIT");
  screen.Color(15);
  screen.PrintAt(14, 19, "Enter a brief description for the deposit,");
  screen.PrintAt(15, 33, "if desired...");
  screen.PrintAt(17, 25, "> ");
  ShowStatusLine(state, "Enter the deposit's description, ENTER makes the deposit, ESC to abort");
  // The field opens with the default description, which the user may keep or edit.
  std::string description = kDefaultDescription;
  EditField(state, description, 17, 27, 30, true, kMoneyFieldColours);
  // ESC ends the dialog without posting, so the screen returns as after a deposit.
  if (state.last_key == "ESC" || state.last_key == "IT") return true;
  const float total = common::CentsToMoney(totals.total_cents());
  // The balance is checked before anything is planned. Declining ends the dialog with nothing
  // written.
  if (!GoOnWithBalance(state, BankBalanceAfter(state, total))) return true;
  Posting posting;
  PlanBankEntry(state, posting, 'D', description, total);
  // The deposit file is deleted in the same posting as the bank entry and the header.
  posting.Delete(kDepositFileName);
  CarryOutPosting(state.data_dir, posting);
  return true;
}

}  // namespace

DepositTotals ScanDeposits(const std::string& data_dir) {
  DepositTotals totals;
  platform::RecordFile file(data_dir + kDepositFileName, kDepositRecordSize);
  file.ForEachRecord(64, [&totals, &file](int64_t record_number, std::span<uint8_t> bytes) {
    DepositRecord item = DecodeDepositRecord(bytes);
    // The deposit adds them all into the bank's balance: a damaged one would spread into it.
    if (!common::IsSoundAmount(static_cast<double>(item.amount))) {
      common::ThrowDamagedAmount(item.amount, file.host_path(),
                                 "the amount of item " + std::to_string(record_number));
    }
    const int64_t cents = common::MoneyToCents(item.amount);
    // Cash is told apart by a check number that trims to kCashCheckNumber. Every other item counts
    // as a check.
    if (common::TrimText(item.check_number) == kCashCheckNumber) {
      // Only positive items are counted, but every amount adds its cents. A negative item
      // therefore lowers the total without adding to the count.
      if (item.amount > 0) ++totals.cash_count;
      totals.cash_cents += cents;
    } else {
      if (item.amount > 0) ++totals.check_count;
      totals.check_cents += cents;
    }
  });
  return totals;
}

void DepositFundsScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  ClearWithTitleHeader(state);
  DrawDepositFrame(state);
  screen.Color(11);
  screen.PrintAt(11, 25, "DEPOSIT FUNDS IN BANK ACCOUNT");
  screen.PrintAt(13, 23, "Scanning recorded node payments...");
  DepositTotals totals = ScanDeposits(state.data_dir);
  // A total of zero or less is treated as no deposit. The scanning message is blanked and any key
  // ends the screen.
  if (totals.total_cents() <= 0) {
    screen.BlankAt(13, 23, 35);
    screen.Color(15);
    screen.PrintAt(15, 24, "No deposit is currently on file");
    screen.Color(7);
    screen.PrintAt(18, 28, "Press any key to continue");
    GetKeyName(state);
    return;
  }
  DrawSummary(state, totals);
  for (;;) {
    // Keys are upper-cased, so "e" and "m" work as well.
    const std::string key = common::UpperCase(GetKeyName(state));
    if (key == "ESC") return;
    if (key == "E") {
      ExamineItems(state);
      // Corrections may have changed the amounts, so the totals are scanned and drawn again.
      totals = ScanDeposits(state.data_dir);
      DrawSummary(state, totals);
    } else if (key == "M" && MakeDeposit(state)) {
      return;
    }
  }
}

}  // namespace billing
