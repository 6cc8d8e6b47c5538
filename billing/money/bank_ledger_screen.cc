/*
 * Shows the network's bank account as a scrolling ledger with its balance above, and takes the
 * entries made by hand: interest, service charge, adjustment and withdrawal, plus requests to send
 * the ledger by netmail or echomail. BankLedgerScreen re-reads record 1's balance and the record
 * count on every pass. It then redraws the balance line, the two prompt rows and twelve list rows,
 * so whatever an option posted or printed is replaced before the next key. Rows are read into
 * state.bank_record, which serves as the shared record buffer. Each posting needs a yes and then
 * GoOnWithBalance on the balance it would leave before PostBankEntry runs.
 */
#include "billing/money/bank_ledger_screen.h"

#include <cstdio>
#include <optional>
#include <string>

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/money/bank_posting.h"
#include "billing/node_database/pending_queue.h"
#include "billing/posting/money_input.h"
#include "billing/posting/money_prompts.h"
#include "billing/posting/node_posting.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/typed_address.h"
#include "common/values/value_routines.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

// List rows run from kFirstListRow to kFirstListRow + 11, that is rows 6 to 17.
constexpr int kListRows = 12;
constexpr int kFirstListRow = 6;
constexpr char kVerticalBar = '\xBA';
constexpr char kEntryPicture[] = "#####.##";
constexpr size_t kAmountWidth = 8;
// The amount columns lie between consecutive bars. For example, debit runs from 47 to 55, between
// the bars at 46 and 56.
constexpr int kBarColumns[] = {2, 13, 46, 56, 66, 77};
constexpr int kBalanceLineColumn = 48;
constexpr char kAddressRefusedMessage[] =
    "Enter a node address of whole numbers, zone 1 or more (zone:net/node.point)";

// Zero-pads to two digits, so 5 gives 05. Used for the month, day and year of a row.
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

int64_t LedgerRecordCount(BillingState& state) {
  platform::RecordFile file(state.DataFile(kBankFileName), kBankRecordSize);
  return file.RecordCount();
}

// An amount column of the list: its 8-character picture ends at last, and the blanks between the
// bar before it and the picture (from first on) are room for an amount too wide for the picture.
struct AmountColumn {
  int first;
  int last;
  size_t room() const { return static_cast<size_t>(last - first + 1); }
};
// Debit and credit each have room 9 and balance has room 10, so an 8-character picture gets one or
// two leading blanks.
constexpr AmountColumn kDebitColumn{47, 55};
constexpr AmountColumn kCreditColumn{57, 65};
constexpr AmountColumn kBalanceColumn{67, 76};

// An amount right-aligned in its column. The picture writes a number too wide for it whole after
// a "%", which may run over the bar; such an amount keeps the "%" and shows as many decimals as
// the room before the bar holds (two, one, none: %101347.5 for 101347.48 in a column of nine),
// rounded as the picture rounds them, or, when not even its whole dollars fit, a picture of "%".
std::string LedgerAmountText(float value, const AmountColumn& column) {
  // A shorter picture is tried only while the text is still wider than the room. In the balance
  // column, room 10, the ten characters %101347.48 fit whole and keep both decimals.
  const size_t room = column.room();
  std::string text = common::FormatPicture(kEntryPicture, value);
  for (const char* fewer_decimals : {"#####.#", "#####"}) {
    if (text.size() <= room) break;
    text = common::FormatPicture(fewer_decimals, value);
  }
  // Eight % signs fit every column, since each room is at least nine.
  if (text.size() > room) text = std::string(kAmountWidth, '%');
  // Pads on the left to the full room, so the blanks overwrite any wider amount drawn there on an
  // earlier pass.
  return std::string(room - text.size(), ' ') + text;
}

void PutAmount(BillingState& state, int row, const AmountColumn& column,
               std::optional<float> amount) {
  // With no amount, the whole room is blanked, which clears the figure of whatever record stood on
  // that row before scrolling.
  state.screen.PrintAt(
      row, column.first,
      amount ? LedgerAmountText(*amount, column) : std::string(column.room(), ' '));
}

// The balance above the list, padded to the end of the row: one shown with "%" is wider than its
// picture, and the line drawn after it must leave none of its digits behind. One too wide even
// for the row fills the rest of it with "%" rather than wrap onto the list.
std::string BalanceLine(float balance) {
  constexpr char kPrompt[] = "Account Balance = $";
  // The room is 33 characters, from column 48 to 80. The 19-character prompt and the 10-character
  // picture normally take 29 of them.
  constexpr size_t kRoom = 80 - kBalanceLineColumn + 1;
  std::string line = common::FormatPicture(std::string(kPrompt) + "###,###.##", balance);
  if (line.size() > kRoom) {
    line = kPrompt;
    line.resize(kRoom, '%');
  }
  // Pads a normal line with blanks out to column 80.
  line.resize(kRoom, ' ');
  return line;
}

// The bars of one list row, drawn again with the row so that nothing written before can have
// taken one away.
void DrawBars(BillingState& state, int row) {
  state.screen.Color(0, 3);
  for (int column : kBarColumns) state.screen.PrintAt(row, column, std::string(1, kVerticalBar));
}

void DrawLedgerFrame(BillingState& state) {
  platform::Screen& screen = state.screen;
  ClearWithTitleHeader(state);
  screen.Color(0);
  screen.PrintAt(5, 2,
                 "    DATE     ITEM DESCRIPTION                  DEBIT     CREDIT    BALANCE  ");
  // Blanks row 18 from column 2 to 77, the row under the list.
  screen.BlankAt(18, 2, 76);
  for (int row = 5; row <= 17; ++row) DrawBars(state, row);
  screen.Color(7, 1);
  screen.PrintAt(20, 4, "Interest Applied             Service Charge            Adjusting Entry");
  screen.PrintAt(21, 4, "Forward Bank Account via Netmail            Echomail Post Bank Account");
  // Each option's hotkey letter is written again in 15 over its word.
  screen.Color(15);
  screen.PrintAt(20, 4, "I");
  screen.PrintAt(20, 33, "S");
  screen.PrintAt(20, 59, "A");
  screen.PrintAt(21, 4, "F");
  screen.PrintAt(21, 48, "E");
}

void DrawLedgerRow(BillingState& state, int row, int64_t record_number, int64_t record_count) {
  DrawBars(state, row);
  state.screen.Color(15, 1);
  // Rows past the last record are blanked field by field, which marks the end of the ledger when
  // top is near the count.
  if (record_number > record_count) {
    state.screen.BlankAt(row, 4, 8);
    state.screen.BlankAt(row, 15, 30);
    for (const AmountColumn& column : {kDebitColumn, kCreditColumn, kBalanceColumn}) {
      PutAmount(state, row, column, std::nullopt);
    }
    return;
  }
  // Overwrites state.bank_record, so after drawing it holds the last record shown. This is why
  // BankLedgerScreen copies the balance before drawing.
  ReadBankRecord(state.data_dir, state.bank_record, record_number);
  const BankRecord& record = state.bank_record;
  // Writes MM/DD/YY plus a blank, filling columns 4 to 12.
  state.screen.PrintAt(
      row, 4,
      TwoDigits(record.month) + "/" + TwoDigits(record.day) + "/" + TwoDigits(record.year) + " ");
  state.screen.PrintAt(row, 15, common::FixedText(record.description, 30));
  // A negative amount is a debit and is shown without its sign, and a positive one is a credit. An
  // amount of 0 leaves both columns blank, while the balance is always shown.
  PutAmount(state, row, kDebitColumn,
            record.amount < 0 ? std::optional<float>(-record.amount) : std::nullopt);
  PutAmount(state, row, kCreditColumn,
            record.amount > 0 ? std::optional<float>(record.amount) : std::nullopt);
  PutAmount(state, row, kBalanceColumn, record.balance);
}

void DrawLedgerState(BillingState& state, float balance, int64_t top, int64_t record_count) {
  platform::Screen& screen = state.screen;
  screen.Color(15, 1);
  screen.PrintAt(4, kBalanceLineColumn, BalanceLine(balance));
  ShowStatusLine(state, "Scroll through transactions, select option, or ESC to exit");
  screen.Color(15, 1);
  // Rows 23 and 24 hold the options' prompts. Blanking columns 5 to 74 clears what the last option
  // left, such as "One moment...".
  screen.BlankAt(23, 5, 70);
  screen.BlankAt(24, 5, 70);
  // Row 5 + i shows record top + i - 1, so with top at 2, rows 6 to 17 show records 2 to 13.
  for (int i = 1; i <= kListRows; ++i)
    DrawLedgerRow(state, kFirstListRow - 1 + i, top + i - 1, record_count);
}

// Prompt and field of an amount that must be above 0; nothing when the operator gives none.
std::optional<float> AskPositiveAmount(BillingState& state, int row, int prompt_column,
                                       std::string_view prompt, std::string_view status,
                                       int field_column) {
  state.screen.Color(15, 1);
  state.screen.PrintAt(row, prompt_column, prompt);
  ShowStatusLine(state, status);
  std::string text = EditCheckedField(
      state, "", row, field_column, 9, kMoneyFieldColours,
      [](const std::string& t) { return ReadAmountText(t, false).has_value(); },
      kAmountRefusedMessage);
  std::optional<float> amount = ReadAmountText(text, false);
  // An amount of 0 or below counts as none, so the caller posts nothing.
  if (!amount || *amount <= 0) return std::nullopt;
  return amount;
}

bool ConfirmAt(BillingState& state, int row, int column, std::string_view status,
               std::string_view question) {
  ShowStatusLine(state, status);
  state.screen.Color(15, 1);
  state.screen.PrintAt(row, column, question);
  return ConfirmYes(state);
}

void ApplyInterest(BillingState& state) {
  std::optional<float> amount = AskPositiveAmount(
      state, 23, 12, "Enter the amount of interest to credit: $",
      "Enter the dollar amount of interest that was credited to the bank account", 53);
  if (!amount) return;
  // The balance check runs only after a yes, because && stops at a no.
  if (ConfirmAt(state, 24, 12, "Credit this interest, are you sure? (Yes or No)",
                "Credit this amount, is this correct (Y/N)? ") &&
      GoOnWithBalance(state, BankBalanceAfter(state, *amount))) {
    PostBankEntry(state, 'I', "Interest Declared By Bank", *amount);
  }
}

void ApplyServiceCharge(BillingState& state) {
  std::optional<float> amount = AskPositiveAmount(
      state, 23, 12, "Enter the service charge to debit: $",
      "Enter the dollar amount of the service charge you were assessed by the bank", 48);
  if (!amount) return;
  // The charge is posted as a negative amount of the same 'I' kind as interest, and the balance is
  // checked as lowered by it.
  if (ConfirmAt(state, 24, 12, "Apply this service charge, are you sure? (Yes or No)",
                "Debit this amount, is this correct (Y/N)? ") &&
      GoOnWithBalance(state, BankBalanceAfter(state, -*amount))) {
    PostBankEntry(state, 'I', "Bank Service Charge", -*amount);
  }
}

void MakeAdjustingEntry(BillingState& state) {
  ShowStatusLine(state,
                 "Enter a 30-character (max) description of the adjusting entry you are making");
  state.screen.Color(15, 1);
  state.screen.PrintAt(23, 4, "Enter a brief description of the adjustment: ");
  std::string description;
  EditField(state, description, 23, 49, 30, true, kMoneyFieldColours);
  state.screen.Color(15, 1);
  // Clears the description prompt and field so that the amount prompt stands alone on row 23.
  state.screen.BlankAt(23, 4, 74);
  state.screen.PrintAt(23, 22, "Enter the adjustment amount: $");
  ShowStatusLine(state, "Enter the dollar amount of the adjustment (prefix - for negative)");
  // Passing true accepts the negative amounts that the status line offers. Only 0 is dropped
  // afterwards.
  std::string text = EditCheckedField(
      state, "", 23, 52, 9, kMoneyFieldColours,
      [](const std::string& t) { return ReadAmountText(t, true).has_value(); },
      kAmountRefusedMessage);
  std::optional<float> amount = ReadAmountText(text, true);
  if (!amount || *amount == 0) return;
  if (ConfirmAt(state, 24, 22, "Are you sure this is correct? (Yes or No)",
                "Adjust this amount, is this correct (Y/N)? ") &&
      GoOnWithBalance(state, BankBalanceAfter(state, *amount))) {
    PostBankEntry(state, 'I', description, *amount);
  }
}

// The days prompt of both requests; nothing when the operator gives none.
std::optional<int> AskDays(BillingState& state) {
  state.screen.Color(15, 1);
  state.screen.BlankAt(23, 20, 40);
  state.screen.PrintAt(23, 26, "Send last     how many days?");
  ShowStatusLine(state, "Enter the # of days in the past you wish to send?");
  std::string text = EditCheckedField(
      state, "", 23, 36, 3, kMoneyFieldColours,
      [](const std::string& t) { return ReadDaysText(t).has_value(); }, kDaysRefusedMessage);
  state.screen.Color(15, 1);
  state.screen.BlankAt(23, 26, 40);
  // The prompt is blanked before returning, so the result is read from the text kept earlier.
  return ReadDaysText(text);
}

void QueueBankStatementRequest(BillingState& state, const common::NodeAddress& address, int days) {
  state.screen.Color(15, 1);
  state.screen.PrintAt(24, 33, "One moment...");
  PendingEntry entry = QueueEntryOf(address, kBankStatementKeyword, 0);
  // The request carries the address, the short date form and the day count in its number field,
  // and it joins the current net's pending queue.
  entry.date_form = PendingDateForm::kShort;
  entry.number = static_cast<double>(days);
  AppendPendingEntry(state, state.current_net, entry);
}

void ForwardByNetmail(BillingState& state) {
  state.screen.Color(15, 1);
  state.screen.PrintAt(23, 20, "Forward to which node?");
  ShowStatusLine(state, "Enter the node you wish to forward the bank statement to");
  std::string text = EditCheckedField(
      state, "", 23, 43, 12, kMoneyFieldColours,
      [&state](const std::string& t) {
        // Reads the address relative to state.current_net, as the final read after editing does
        // too.
        return common::ReadTypedAddress(t, state.current_net).has_value();
      },
      kAddressRefusedMessage);
  std::optional<common::NodeAddress> address = common::ReadTypedAddress(text, state.current_net);
  if (!address) return;
  state.screen.Color(15, 1);
  state.screen.BlankAt(23, 20, 40);
  state.screen.PrintAt(23, 27, "Forward to " + common::FormatAddress(*address) + "? ");
  if (!ConfirmYes(state)) return;
  if (std::optional<int> days = AskDays(state)) QueueBankStatementRequest(state, *address, *days);
}

void ForwardToEchomail(BillingState& state) {
  state.screen.Color(15, 1);
  state.screen.BlankAt(23, 20, 40);
  state.screen.PrintAt(23, 20, "Forward bank account to echomail forum?");
  if (!ConfirmYes(state)) return;
  if (std::optional<int> days = AskDays(state)) {
    // The echomail request is queued with an all-zero address instead of a node's.
    QueueBankStatementRequest(state, common::NodeAddress{0, 0, 0, 0}, *days);
  }
}

}  // namespace

void BankLedgerScreen(BillingState& state) {
  DrawLedgerFrame(state);
  // The list opens on record 2, but UP and HOME still reach record 1.
  int64_t top = 2;
  for (;;) {
    // Record 1 is read on every pass for the balance line, so a posting made by an option shows at
    // once.
    ReadBankRecord(state.data_dir, state.bank_record, 1);
    const float balance = state.bank_record.balance;
    const int64_t n = LedgerRecordCount(state);
    DrawLedgerState(state, balance, top, n);
    std::string key = common::UpperCase(GetKeyName(state));
    if (key == "I") {
      ApplyInterest(state);
    } else if (key == "F") {
      ForwardByNetmail(state);
    } else if (key == "E") {
      ForwardToEchomail(state);
    } else if (key == "S") {
      ApplyServiceCharge(state);
    } else if (key == "A") {
      MakeAdjustingEntry(state);
    } else if (key == "DOWN") {
      // DOWN stops when top is the last record, which leaves one record shown above eleven blank
      // rows.
      if (top < n) ++top;
    } else if (key == "UP") {
      if (top > 1) --top;
    } else if (key == "PAGEDOWN") {
      // PAGEDOWN moves only when the new top record exists. For example, with n at 30 and top at
      // 19, 31 exceeds 30, so top stays.
      if (top + kListRows <= n) top += kListRows;
    } else if (key == "PAGEUP") {
      if (top > 1) top = std::max<int64_t>(1, top - kListRows);
    } else if (key == "HOME") {
      if (top > 1) top = 1;
    } else if (key == "END") {
      // END puts the last record on the bottom row: n at 30 gives top 19, showing records 19 to
      // 30. With 12 or fewer records, top becomes 1. Keys not listed here only redraw.
      top = std::max<int64_t>(1, n - (kListRows - 1));
    } else if (key == "ESC") {
      return;
    }
  }
}

void WithdrawFundsScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  ClearWithTitleHeader(state);
  common::DrawBox(screen, 10, 10, 17, 70, 15, 1);
  screen.Color(11);
  screen.PrintAt(11, 22, "WITHDRAW FUNDS FROM BANK ACCOUNT");

  ShowStatusLine(state, "Enter a brief explanation justifying the funds withdrawal");
  screen.Color(11, 1);
  screen.PrintAt(13, 15, "Withdraw Explanation: ");
  std::string explanation;
  EditField(state, explanation, 13, 37, 30, true, kMoneyFieldColours);
  // ESC or an empty explanation ends the dialog with nothing posted.
  if (state.last_key == "ESC" || explanation.empty()) return;

  ShowStatusLine(state, "Enter the dollar amount of cash to withdraw");
  screen.Color(11, 1);
  screen.PrintAt(14, 15, "Amount of cash to withdraw: $");
  std::string text = EditCheckedField(
      state, "", 14, 44, 9, kMoneyFieldColours,
      [](const std::string& t) { return ReadAmountText(t, false).has_value(); },
      kAmountRefusedMessage);
  std::optional<float> amount = ReadAmountText(text, false);
  if (!amount || *amount <= 0) return;

  ShowStatusLine(state, "Withdraw this amount, are you sure? (Yes or No)");
  screen.Color(11, 1);
  screen.PrintAt(16, 15, "Is this withdraw transaction correct (Y/N)? ");
  // A withdrawal posts a negative amount of kind 'W', only after both the yes and the balance
  // check.
  if (ConfirmYes(state) && GoOnWithBalance(state, BankBalanceAfter(state, -*amount))) {
    PostBankEntry(state, 'W', explanation, -*amount);
  }
}

}  // namespace billing
