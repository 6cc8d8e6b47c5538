/*
 * Tests the deposit dialog and ScanDeposits against files the tests write themselves. MakeItems
 * writes DEPOSIT.DAT as back-to-back encoded records, and the tests then check the screen,
 * DEPOSIT.DAT, the bank ledger, the payer's node record and its net's queue. Keys come from a
 * script in TestState. RunToKeyWait stops the dialog at the first key it waits for with none left,
 * so the screen can be read mid-dialog. Many tests compare every file before and after a run to
 * show that nothing was written.
 */
#include "billing/money/deposit_funds.h"

#include <gtest/gtest.h>

#include <array>

#include "billing/money/deposit_record.h"
#include "billing/money/money_testing.h"
#include "billing/posting/posting_file.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/record_file.h"

namespace billing {
namespace {

// The payer of the correction tests, whose node record MakeNode creates; it matches the item payer
// text "3:640/201.0".
constexpr common::NodeAddress kNode{3, 640, 201, 0};

struct Item {
  const char* payer;
  const char* check;
  float amount;
};

// Each item goes through MakeDepositRecord, so its texts are padded and its check word is
// computed, exactly as the program stores them.
void MakeItems(TestState& t, std::initializer_list<Item> items) {
  std::string bytes;
  for (const Item& item : items) {
    std::array<uint8_t, kDepositRecordSize> record{};
    EncodeDepositRecord(MakeDepositRecord(item.payer, item.check, item.amount), record);
    bytes.append(record.begin(), record.end());
  }
  t.dir.Write(kDepositFileName, bytes);
}

// Record numbers start at 1: ItemAt(t, 1) is the first item.
DepositRecord ItemAt(TestState& t, int64_t number) {
  platform::RecordFile file(t.state.DataFile(kDepositFileName), kDepositRecordSize);
  std::array<uint8_t, kDepositRecordSize> bytes{};
  file.ReadRecord(number, bytes);
  return DecodeDepositRecord(bytes);
}

// Whole records only. A bank header alone counts as 1, so a posted deposit shows as 2.
int64_t LedgerCount(TestState& t) { return t.dir.Size(kBankFileName) / kBankRecordSize; }

TEST(DepositFundsScreen, ShowsTheTotalsAndDepositsThem) {
  // "M" chooses Make Deposit and ENTER accepts the description, so the deposit is posted.
  TestState t({"M", "ENTER"});
  MakeBankHeader(t.state, 10);
  MakeItems(t, {{"2:250/5.0", "101", 20}, {"2:250/6.0", "102", 30}, {"2:250/7.0", "CASH", 5}});
  {
    // A second state with a copy of the items and no keys stops at the first prompt, leaving the
    // summary unposted in `t`.
    TestState peek;
    peek.dir.Write(kDepositFileName, t.dir.Read(kDepositFileName));
    RunToKeyWait([&] { DepositFundsScreen(peek.state); });
    const platform::Screen& screen = peek.state.screen;
    EXPECT_EQ(screen.TextAt(11, 25, 29), "DEPOSIT FUNDS IN BANK ACCOUNT");
    // Checks 101 and 102 give 2 checks and $50.00, and the CASH item gives 1 cash and $5.00, for
    // $55.00 in all.
    EXPECT_EQ(screen.TextAt(13, 27, 25), "2 Checks Totalling $50.00");
    EXPECT_EQ(screen.TextAt(14, 27, 24), "1 Cash Totalling   $5.00");
    EXPECT_EQ(screen.TextAt(15, 25, 31), std::string(30, '-') + " ");
    EXPECT_EQ(screen.TextAt(16, 27, 25), "  TOTAL DEPOSIT    $55.00");
    EXPECT_EQ(screen.TextAt(18, 25, 31), "Examine Deposit or Make Deposit");
    EXPECT_EQ(screen.CellAt(13, 27).foreground, 11);
    EXPECT_EQ(screen.CellAt(13, 29).foreground, 15);
    EXPECT_EQ(screen.CellAt(18, 25).foreground, 11);
    EXPECT_EQ(screen.CellAt(18, 44).foreground, 11);
    EXPECT_EQ(screen.CellAt(18, 45).foreground, 15);
    EXPECT_EQ(screen.CharAt(12, 10), 0xC3);
    EXPECT_EQ(screen.CharAt(12, 70), 0xB4);
  }

  // Run to its end: the ledger balance of 10 plus the deposit of 55 gives 65.
  DepositFundsScreen(t.state);
  ASSERT_EQ(LedgerCount(t), 2);
  BankRecord entry;
  ReadBankRecord(t.state.data_dir, entry, 2);
  EXPECT_EQ(entry.kind, 'D');
  EXPECT_EQ(entry.description, common::FixedText("NODE PAYMENT DEPOSIT", 30));
  EXPECT_EQ(entry.amount, 55.0f);
  EXPECT_EQ(entry.balance, 65.0f);
  // A finished deposit removes DEPOSIT.DAT and leaves no posting file behind.
  EXPECT_FALSE(t.dir.Exists(kDepositFileName));
  EXPECT_FALSE(t.dir.Exists(kPostingFileName));
}

// Items at or below 0 are not counted but are still added in cents.
TEST(ScanDeposits, CountsOnlyItemsAboveZeroAndAddsAllInCents) {
  TestState t;
  // Checks: 2005 + 0 - 500 = 1505 cents, counted once. Cash: 1010 + 20 = 1030 cents, counted
  // twice.
  MakeItems(t, {{"2:250/5.0", "101", 20.05f},
                {"2:250/5.0", "102", 0},
                {"2:250/5.0", "103", -5},
                {"2:250/5.0", "CASH", 10.1f},
                {"2:250/5.0", "CASH", 0.2f}});
  DepositTotals totals = ScanDeposits(t.state.data_dir);
  EXPECT_EQ(totals.check_count, 1);
  EXPECT_EQ(totals.check_cents, 1505);
  EXPECT_EQ(totals.cash_count, 2);
  EXPECT_EQ(totals.cash_cents, 1030);
}

TEST(DepositFundsScreen, NothingToDepositLeavesAnEmptyFileBehind) {
  // Runs once with no DEPOSIT.DAT at all and once with items of 5 and -5, whose total is 0. In
  // both cases the file exists afterwards, and row 13 stays blank because no totals are drawn.
  for (bool negative : {false, true}) {
    TestState t({"x"});
    if (negative) MakeItems(t, {{"2:250/5.0", "101", 5}, {"2:250/5.0", "CASH", -5}});
    DepositFundsScreen(t.state);
    EXPECT_TRUE(t.dir.Exists(kDepositFileName));
    EXPECT_EQ(t.state.screen.TextAt(15, 24, 31), "No deposit is currently on file");
    EXPECT_EQ(t.state.screen.TextAt(18, 28, 25), "Press any key to continue");
    EXPECT_EQ(t.state.screen.TextAt(13, 23, 35), std::string(35, ' '));
  }
}

TEST(DepositFundsScreen, CorrectingAnItemCorrectsThePayersAccount) {
  // "E" opens the list, ENTER edits the only item, "25" replaces 30, and the two ESCs leave the
  // list and then the dialog.
  TestState t({"E", "ENTER", "2", "5", "ENTER", "ESC", "ESC"});
  MakeNode(t.state, kNode, 30.0f);
  MakeItems(t, {{"3:640/201.0", "1234", 30}});
  DepositFundsScreen(t.state);

  DepositRecord item = ItemAt(t, 1);
  EXPECT_EQ(item.amount, 25.0f);
  // The check word is recomputed for 25.0. It is 5 below the word for 30.0, since only the dollars
  // changed.
  EXPECT_EQ(item.check_word, 14531);
  common::NodeRecord node = ReadNode(t.state, kNode);
  EXPECT_EQ(node.balance, 25.0f);
  // The history gains an entry of -5 for the difference, and the queue gets the same -5.
  EXPECT_EQ(node.history.back().reference, "ADJU!1      ");
  EXPECT_EQ(node.history.back().amount, -5.0f);
  EXPECT_EQ(node.history.back().date, (common::RecordDate{3, 7, 93}));
  EXPECT_EQ(node.history.back().entry_type, 13);
  // The last payment date stays empty, because a correction does not count as a payment.
  EXPECT_EQ(node.last_payment_date, common::RecordDate{});
  EXPECT_EQ(t.dir.Read("77B0.TNX"), common::FixedText("Correction to Deposit", 80));
  EXPECT_EQ(QueueText(t.dir, {3, 640}),
            QueueAddressLine({3, 640, 201, 0}, "ADJUST") + "03-07-1993\r\n-5 \r\n");
  // The summary after the list shows the corrected totals.
  EXPECT_EQ(t.state.screen.TextAt(13, 27, 25), "1 Checks Totalling $25.00");
}

// Each case must leave every file byte-identical. The cases are ENTER with no edit, ESC, typing
// then ESC, DELETE then ENTER, retyping the same amount, and text with a comma.
TEST(DepositFundsScreen, UnchangedOrAbandonedCorrectionsChangeNothing) {
  struct Case {
    float amount;
    std::vector<std::string> keys;
  } cases[] = {
      {30, {"ENTER"}},
      {30, {"ESC"}},
      {30, {"2", "ESC"}},  // typed, then ESC: "IT"
      {30, {"DELETE", "ENTER"}},
      {30, {"3", "0", "ENTER"}},  // the same amount typed again
      {20.05f, {"ENTER"}},
      {20.05f, {"ESC"}},
      {30, Keys({Typed("25,50"), {"ENTER", "ESC"}})},
  };
  for (const Case& c : cases) {
    // The keys open the list and edit item 1, then apply the case's keys, then two ESCs close the
    // list and the dialog.
    TestState t(Keys({{"E", "ENTER"}, c.keys, {"ESC", "ESC"}}));
    MakeNode(t.state, kNode, 30.0f);
    MakeItems(t, {{"3:640/201.0", "1234", c.amount}});
    const auto before = FilesOf(t.dir);
    DepositFundsScreen(t.state);
    EXPECT_EQ(DifferingFiles(FilesOf(t.dir), before), "") << c.keys.size() << " " << c.amount;
  }
}

// Correcting -99,999.99 to 99,999.99 moved a balance by 199,999.98 at once and queued 200000: a
// correction whose difference passes what one amount may be is refused with the balance change's
// words, and the field is offered again; up to it, the queue carries the difference to the cent.
TEST(DepositFundsScreen, ACorrectionOfMoreThanOneAmountIsRefusedAndMadeInSteps) {
  // The refused limit is a difference of more than 99,999.99 between the old and typed amounts.
  // The refused cases differ by 199,999.98, 100,000.00 and 100,000.01. The accepted cases differ
  // by exactly 99,999.99 and -99,999.99.
  struct Case {
    float old_amount;
    const char* typed;
    bool refused;
    const char* queued;  // the "ADJUST" entry's number
  } cases[] = {
      {-99999.99f, "99999.99", true, ""},    {0.01f, "-99999.99", true, ""},
      {-50000.0f, "50000.01", true, ""},     {-0.01f, "99999.98", false, " 99999.99 "},
      {99999.99f, "0", false, "-99999.99 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestState t(Keys({{"E", "ENTER"}, Typed(c.typed), {"ENTER"}}));
    // The node balance starts at 0, so after an accepted correction the balance equals the queued
    // difference, which is compared as text below.
    MakeNode(t.state, kNode, 0.0f);
    // A second item keeps the total above 0, so that the dialog opens.
    MakeItems(t, {{"3:640/201.0", "1234", c.old_amount}, {"2:250/5.0", "CASH", 100000.0f}});
    const auto before = FilesOf(t.dir);
    // After a refusal the dialog waits at the reopened field, and RunToKeyWait stops it there.
    RunToKeyWait([&] { DepositFundsScreen(t.state); });
    if (c.refused) {
      EXPECT_NE(t.state.screen.RowText(25).find(
                    "The balance may change by at most 99999.99 at a time: change it in steps"),
                std::string::npos)
          << t.state.screen.RowText(25);
      // The field is open again, holding what was typed.
      EXPECT_EQ(common::TrimText(t.state.screen.TextAt(19, 48, 9)), c.typed);
      EXPECT_EQ(DifferingFiles(FilesOf(t.dir), before), "");
    } else {
      // The stored amount is the typed text converted to single precision, the same conversion the
      // dialog's number parsing gives.
      EXPECT_EQ(ItemAt(t, 1).amount, common::ToSingle(common::NumericValue(c.typed)));
      EXPECT_EQ(QueueText(t.dir, {3, 640}), QueueAddressLine({3, 640, 201, 0}, "ADJUST") +
                                                "03-07-1993\r\n" + c.queued + "\r\n");
      EXPECT_EQ(common::PlainNumberText(ReadNode(t.state, kNode).balance), c.queued);
    }
  }
}

TEST(DepositFundsScreen, CorrectionOfAPayerWithoutRecordChangesOnlyTheItem) {
  // No record; a payer field of a full 15 characters (perhaps cut from a longer address) even
  // though a record of that text exists.
  for (const char* payer : {"3:640/999.0", "32000:32000/99", "3:640/201.12345"}) {
    TestState t({"E", "ENTER", "2", "5", "ENTER"});
    MakeNode(t.state, kNode, 30.0f);
    MakeNode(t.state, {3, 640, 201, 12345}, 30.0f);
    MakeItems(t, {{payer, "1234", 30}});
    auto before = FilesOf(t.dir);
    RunToKeyWait([&] { DepositFundsScreen(t.state); });
    EXPECT_EQ(ItemAt(t, 1).amount, 25.0f);
    auto after = FilesOf(t.dir);
    // The edited item is the one change expected, so DEPOSIT.DAT is left out of the comparison.
    before.erase(kDepositFileName);
    after.erase(kDepositFileName);
    // A lookup may leave an empty index of the payer's net behind, nothing more.
    for (auto it = after.begin(); it != after.end();) {
      // New files ending in .IDX or .NOD are dropped from `after` before the comparison; any other
      // new file makes the test fail.
      it = before.count(it->first) == 0 &&
                   (it->first.ends_with(".IDX") || it->first.ends_with(".NOD"))
               ? after.erase(it)
               : std::next(it);
    }
    EXPECT_EQ(after, before) << payer;
    // The status line sends the operator to the node screen to correct the account by hand.
    EXPECT_NE(t.state.screen.RowText(25).find("on the node screen"), std::string::npos)
        << t.state.screen.Dump();
  }
}

TEST(DepositFundsScreen, EscapeFromTheDescriptionPostsNothing) {
  // ESC at the description, after 0, 1 or 2 typed characters, must leave all files unchanged.
  for (std::vector<std::string> keys :
       {std::vector<std::string>{"M", "ESC"}, {"M", "x", "ESC"}, {"M", "x", "y", "ESC"}}) {
    TestState t(keys);
    MakeBankHeader(t.state, 0);
    MakeItems(t, {{"2:250/5.0", "101", 20}});
    const auto before = FilesOf(t.dir);
    DepositFundsScreen(t.state);
    EXPECT_EQ(DifferingFiles(FilesOf(t.dir), before), "");
  }
}

TEST(DepositFundsScreen, MakeTestsTheTotalAgain) {
  // A correction brings the total to 0: "M" then posts nothing.
  TestState t({"E", "ENTER", "0", "ENTER", "ESC", "M"});
  MakeBankHeader(t.state, 0);
  MakeItems(t, {{"2:250/5.0", "101", 20}});
  RunToKeyWait([&] { DepositFundsScreen(t.state); });
  // The ledger keeps only its header record, and DEPOSIT.DAT is kept.
  EXPECT_EQ(LedgerCount(t), 1);
  EXPECT_TRUE(t.dir.Exists(kDepositFileName));
  EXPECT_NE(t.state.screen.RowText(25).find("nothing to deposit"), std::string::npos);
}

TEST(DepositFundsScreen, TenItemsScroll) {
  // Nine DOWNs move from item 1 to item 10. The list shows five rows (13 to 17), so item 10 sits
  // on row 17 with item 6 first.
  std::vector<std::string> down(9, "DOWN");
  struct Case {
    std::vector<std::string> keys;
    const char* first_check;  // the check number on row 13
    int cursor_row;
  } cases[] = {
      {{}, "1", 13},
      {down, "6", 17},
      {Keys({down, {"DOWN"}}), "6", 17},  // no record after the last
      {Keys({down, {"UP", "UP", "UP", "UP"}}), "6", 13},
      {Keys({down, {"UP", "UP", "UP", "UP", "UP"}}), "5", 13},
      {{"UP"}, "1", 13},
  };
  for (const Case& c : cases) {
    TestState t(Keys({{"E"}, c.keys}));
    std::initializer_list<Item> items = {{"2:250/1.0", "1", 1}, {"2:250/2.0", "2", 2},
                                         {"2:250/3.0", "3", 3}, {"2:250/4.0", "4", 4},
                                         {"2:250/5.0", "5", 5}, {"2:250/6.0", "6", 6},
                                         {"2:250/7.0", "7", 7}, {"2:250/8.0", "8", 8},
                                         {"2:250/9.0", "9", 9}, {"2:250/10.0", "10", 10}};
    MakeItems(t, items);
    RunToKeyWait([&] { DepositFundsScreen(t.state); });
    const platform::Screen& screen = t.state.screen;
    EXPECT_EQ(common::TrimText(screen.TextAt(13, 39, 12)), c.first_check) << c.keys.size();
    int highlighted = 0;
    for (int row = 13; row <= 17; ++row) {
      // The cursor row is the one whose column 20 has background 4. If no row has it, the result
      // stays 0.
      if (screen.CellAt(row, 20).background == 4) highlighted = row;
    }
    EXPECT_EQ(highlighted, c.cursor_row) << c.keys.size();
  }
}

TEST(DepositFundsScreen, ItemListShowsFiveItemsAndTheCursorInWhiteOnRed) {
  TestState t({"E"});
  MakeItems(t, {{"3:640/201.0", "1234", 30}, {"3:640/202.0", "CASH", .5f}});
  RunToKeyWait([&] { DepositFundsScreen(t.state); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(11, 29, 23), "EXAMINE CURRENT DEPOSIT");
  EXPECT_EQ(screen.TextAt(19, 23, 35), "Scroll through items, ENTER to Edit");
  EXPECT_EQ(screen.TextAt(13, 20, 42), "  3:640/201.0      1234          $30.00   ");
  EXPECT_EQ(screen.CellAt(13, 20).background, 4);
  // An amount below a dollar shows no leading zero: $.50.
  EXPECT_EQ(screen.TextAt(14, 22, 48),
            "3:640/202.0      CASH          $.50    " + std::string(9, ' '));
  EXPECT_EQ(screen.CellAt(14, 22).foreground, 11);
  EXPECT_EQ(screen.TextAt(15, 22, 48), std::string(48, ' '));
  EXPECT_EQ(screen.CharAt(18, 10), 0xC3);
}

}  // namespace
}  // namespace billing
