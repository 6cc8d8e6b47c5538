// Golden screens of the money dialogs, each where it waits for the operator.
#include <gtest/gtest.h>

#include <array>

#include "billing/money/bank_ledger_screen.h"
#include "billing/money/bank_posting.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/deposit_record.h"
#include "billing/money/money_testing.h"
#include "billing/money/node_payments.h"
#include "billing/posting/money_input.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

using testing_support::ExpectScreenGolden;
using testing_support::GoldenPlanes;

// The node that MakeNode creates in most tests; the tests type it as "3:640/201".
constexpr common::NodeAddress kNode{3, 640, 201, 0};

// Writes three deposit items, checks 101 and 102 and a CASH item for 20, 30 and 5, as consecutive
// fixed-size records into the deposit file the deposit screen reads.
void MakeItems(TestState& t) {
  std::string bytes;
  for (auto [check, amount] : std::initializer_list<std::pair<const char*, float>>{
           {"101", 20}, {"102", 30}, {"CASH", 5}}) {
    // Starts all zero, and the encoder fills it before its bytes are appended.
    std::array<uint8_t, kDepositRecordSize> record{};
    EncodeDepositRecord(MakeDepositRecord("3:640/201.0", check, amount), record);
    bytes.append(record.begin(), record.end());
  }
  t.dir.Write(kDepositFileName, bytes);
}

TEST(MoneyScreens, PaymentWaitingForItsAmount) {
  // A node and "cash" are entered, then an amount is typed with no ENTER, so the run stops with
  // the amount field waiting.
  TestState t(Keys({Typed("3:640/201"), {"ENTER"}, Typed("cash"), {"ENTER"}, Typed("20.0")}));
  MakeNode(t.state, kNode, -25.0f);
  // EXPECT_TRUE requires the run to end at a key wait rather than returning from the screen.
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_amount",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, PaymentAskingToLiftACancelStatus) {
  TestState t(
      Keys({Typed("3:640/201"), {"ENTER"}, Typed("1234"), {"ENTER"}, Typed("20.05"), {"ENTER"}}));
  // Billing status 4 with 1 as the status before cancel, the case in which the payment asks about
  // lifting a cancel status.
  MakeNode(t.state, kNode, -25.0f, 4, 1);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_cancel",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, PaymentOfAnUnknownNode) {
  // Only kNode exists, so node 999 is not found.
  TestState t(Keys({Typed("3:640/999"), {"ENTER"}}));
  MakeNode(t.state, kNode, 0);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_not_active");
}

// A node above 9,999 after an unknown one: the longer message, and nothing of the shorter one.
TEST(MoneyScreens, PaymentOfANodeAbove9999) {
  // The second address has node number 13401, above 9,999, and comes after the unknown node so the
  // golden shows the first message fully replaced.
  TestState t(Keys({Typed("3:640/999"), {"ENTER"}, Typed("1:134/13401"), {"ENTER"}}));
  MakeNode(t.state, kNode, 0);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_node_above_9999");
}

TEST(MoneyScreens, DepositSummary) {
  TestState t;
  MakeItems(t);
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  // kTextAndColours compares colours as well as text; goldens given without it use the default
  // planes.
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_summary",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, DepositItemListCorrectingTheSecondItem) {
  // E, DOWN and ENTER: the item list, then the second item, then its correction, as the golden's
  // name says.
  TestState t({"E", "DOWN", "ENTER"});
  MakeItems(t);
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_correction",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, MakingTheDeposit) {
  // M starts making the deposit.
  TestState t({"M"});
  MakeItems(t);
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_making");
}

TEST(MoneyScreens, NoDepositOnFile) {
  // No MakeItems here, so no deposit file is written.
  TestState t;
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_none");
}

TEST(MoneyScreens, BankLedger) {
  TestState t;
  // The header record carries a balance of 0; the three entries are posted after it.
  MakeBankHeader(t.state, 0);
  PostBankEntry(t.state, 'D', "NODE PAYMENT DEPOSIT", 55);
  PostBankEntry(t.state, 'I', "Bank Service Charge", -12.5f);
  PostBankEntry(t.state, 'W', "Postage", -5);
  EXPECT_TRUE(RunToKeyWait([&] { BankLedgerScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/bank_ledger",
                     GoldenPlanes::kTextAndColours);
}

// Amounts too wide for their columns, the ledger scrolled to its end: every column within its
// bars, nothing left of what the rows showed before.
TEST(MoneyScreens, BankLedgerWithAmountsTooWideForTheirColumns) {
  // END moves the ledger to its last entry.
  TestState t({"END"});
  MakeBankHeader(t.state, 0);
  PostBankEntry(t.state, 'D', "NODE PAYMENT DEPOSIT", 123456.25f);
  PostBankEntry(t.state, 'W', "Building fund", -200000.0f);
  // Eleven small interest entries follow the two wide ones, giving 13 entries for END to scroll
  // past.
  for (int i = 1; i <= 11; ++i) PostBankEntry(t.state, 'I', "Interest Declared By Bank", 0.5f);
  EXPECT_TRUE(RunToKeyWait([&] { BankLedgerScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/bank_ledger_wide_amounts",
                     GoldenPlanes::kTextAndColours);
}

// Six-digit debits and credits keep the "%" of their picture and as many decimals as their column
// holds: 101,347.48 shows as %101347.5, never as its whole dollars.
TEST(MoneyScreens, BankLedgerWithSixDigitDebitsAndCredits) {
  TestState t;
  MakeBankHeader(t.state, 0);
  PostBankEntry(t.state, 'D', "NODE PAYMENT DEPOSIT", 101452.5f);
  PostBankEntry(t.state, 'W', "Building fund", -101347.48f);
  PostBankEntry(t.state, 'I', "Bequest", 123456.78f);
  PostBankEntry(t.state, 'W', "Roof", -100000.0f);
  PostBankEntry(t.state, 'I', "Interest Declared By Bank", 99999.99f);
  EXPECT_TRUE(RunToKeyWait([&] { BankLedgerScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/bank_ledger_six_digit_amounts");
}

// Each prompt shows its own status line: a refusal stands only until its prompt takes a text.
TEST(MoneyScreens, EachPromptShowsItsOwnStatusLine) {
  // Which screen a case runs.
  enum class Screen { kWithdrawal, kLedger, kDeposit, kPayment };
  struct Case {
    Screen screen;
    std::vector<std::string> keys;
    // Expected trimmed text of row 25 when the run stops at a key wait.
    const char* status;
  } cases[] = {
      {Screen::kWithdrawal, {}, "Enter a brief explanation justifying the funds withdrawal"},
      {Screen::kWithdrawal, Keys({Typed("Postage"), {"ENTER"}}),
       "Enter the dollar amount of cash to withdraw"},
      {Screen::kWithdrawal, Keys({Typed("Postage"), {"ENTER"}, Typed("5,00"), {"ENTER"}}),
       kAmountRefusedMessage},
      {Screen::kWithdrawal,
       Keys({Typed("Postage"), {"ENTER"}, Typed("5,00"), {"ENTER"}, Typed("5"), {"ENTER"}}),
       "Withdraw this amount, are you sure? (Yes or No)"},
      {Screen::kLedger, Keys({{"F"}, Typed("0:0/0"), {"ENTER"}, Typed("5"), {"ENTER"}}),
       "Enter the node you wish to forward the bank statement to"},
      {Screen::kLedger, Keys({{"I"}, Typed("x"), {"ENTER"}, Typed("5"), {"ENTER"}}),
       "Credit this interest, are you sure? (Yes or No)"},
      {Screen::kDeposit,
       {"M"},
       "Enter the deposit's description, ENTER makes the deposit, ESC to abort"},
      {Screen::kPayment,
       Keys({Typed("3:640/201"),
             {"ENTER"},
             Typed("cash"),
             {"ENTER"},
             Typed("x"),
             {"ENTER"},
             Typed("20"),
             {"ENTER"}}),
       "Enter the dollar amount of payment <RETURN> alone to abort"},
  };
  // Every case starts from the same files, so only its keys and screen differ: the withdrawal
  // cases show each prompt's line, a refusal of "5,00" while it stands, and the confirmation once
  // "5" is taken after it.
  for (const Case& c : cases) {
    TestState t(c.keys);
    // Net 2:250 is current, not the net of kNode.
    t.state.current_net = {2, 250};
    // The bank account opens with a balance of 20.
    MakeBankHeader(t.state, 20);
    MakeItems(t);
    MakeNode(t.state, kNode, -25.0f, 4, 1);
    EXPECT_TRUE(RunToKeyWait([&] {
      switch (c.screen) {
        case Screen::kWithdrawal:
          WithdrawFundsScreen(t.state);
          break;
        case Screen::kLedger:
          BankLedgerScreen(t.state);
          break;
        case Screen::kDeposit:
          DepositFundsScreen(t.state);
          break;
        case Screen::kPayment:
          ReceiveNodePayments(t.state);
          break;
      }
    }));
    // Streaming the key count into the failure message tells which case failed, since cases on the
    // same screen differ by how many keys they send.
    EXPECT_EQ(common::TrimText(t.state.screen.RowText(25)), c.status) << c.keys.size();
  }
}

TEST(MoneyScreens, BankLedgerAskingForInterest) {
  // Types an interest amount and ENTER, so the run stops at the question that follows.
  TestState t(Keys({{"I"}, Typed("1.25"), {"ENTER"}}));
  MakeBankHeader(t.state, 0);
  EXPECT_TRUE(RunToKeyWait([&] { BankLedgerScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/bank_ledger_interest");
}

TEST(MoneyScreens, WithdrawalAskingForConfirmation) {
  // "5.00" here, unlike the refused "5,00" in the status-line cases, so the run reaches the
  // confirmation.
  TestState t(Keys({Typed("Postage"), {"ENTER"}, Typed("5.00"), {"ENTER"}}));
  MakeBankHeader(t.state, 20);
  EXPECT_TRUE(RunToKeyWait([&] { WithdrawFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/withdrawal",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, PaymentLeavingABalanceOf100000) {
  TestState t(
      Keys({Typed("3:640/201"), {"ENTER"}, Typed("cash"), {"ENTER"}, Typed("20.05"), {"ENTER"}}));
  // The node starts with a balance of 99990 before the payment of 20.05.
  MakeNode(t.state, kNode, 99990.0f);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_big_balance",
                     GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing
