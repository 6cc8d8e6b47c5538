// Golden screens of the money dialogs, each where it waits for the operator.
#include <gtest/gtest.h>

#include <array>

#include "billing/money/bank_ledger_screen.h"
#include "billing/money/bank_posting.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/deposit_record.h"
#include "billing/money/money_testing.h"
#include "billing/money/node_payments.h"

namespace billing {
namespace {

using testing_support::ExpectScreenGolden;
using testing_support::GoldenPlanes;

constexpr common::NodeAddress kNode{3, 640, 201, 0};

void MakeItems(TestState& t) {
  std::string bytes;
  for (auto [check, amount] : std::initializer_list<std::pair<const char*, float>>{
           {"101", 20}, {"102", 30}, {"CASH", 5}}) {
    std::array<uint8_t, kDepositRecordSize> record{};
    EncodeDepositRecord(MakeDepositRecord("3:640/201.0", check, amount), record);
    bytes.append(record.begin(), record.end());
  }
  t.dir.Write(kDepositFileName, bytes);
}

TEST(MoneyScreens, PaymentWaitingForItsAmount) {
  TestState t(Keys({Typed("3:640/201"), {"ENTER"}, Typed("cash"), {"ENTER"}, Typed("20.0")}));
  MakeNode(t.state, kNode, -25.0f);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_amount",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, PaymentAskingToLiftACancelStatus) {
  TestState t(
      Keys({Typed("3:640/201"), {"ENTER"}, Typed("1234"), {"ENTER"}, Typed("20.05"), {"ENTER"}}));
  MakeNode(t.state, kNode, -25.0f, 4, 1);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_cancel",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, PaymentOfAnUnknownNode) {
  TestState t(Keys({Typed("3:640/999"), {"ENTER"}}));
  MakeNode(t.state, kNode, 0);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_not_active");
}

TEST(MoneyScreens, DepositSummary) {
  TestState t;
  MakeItems(t);
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_summary",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, DepositItemListCorrectingTheSecondItem) {
  TestState t({"E", "DOWN", "ENTER"});
  MakeItems(t);
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_correction",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, MakingTheDeposit) {
  TestState t({"M"});
  MakeItems(t);
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_making");
}

TEST(MoneyScreens, NoDepositOnFile) {
  TestState t;
  EXPECT_TRUE(RunToKeyWait([&] { DepositFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/deposit_none");
}

TEST(MoneyScreens, BankLedger) {
  TestState t;
  MakeBankHeader(t.state, 0);
  PostBankEntry(t.state, 'D', "NODE PAYMENT DEPOSIT", 55);
  PostBankEntry(t.state, 'I', "Bank Service Charge", -12.5f);
  PostBankEntry(t.state, 'W', "Postage", -5);
  EXPECT_TRUE(RunToKeyWait([&] { BankLedgerScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/bank_ledger",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, BankLedgerAskingForInterest) {
  TestState t(Keys({{"I"}, Typed("1.25"), {"ENTER"}}));
  MakeBankHeader(t.state, 0);
  EXPECT_TRUE(RunToKeyWait([&] { BankLedgerScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/bank_ledger_interest");
}

TEST(MoneyScreens, WithdrawalAskingForConfirmation) {
  TestState t(Keys({Typed("Postage"), {"ENTER"}, Typed("5.00"), {"ENTER"}}));
  MakeBankHeader(t.state, 20);
  EXPECT_TRUE(RunToKeyWait([&] { WithdrawFundsScreen(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/withdrawal",
                     GoldenPlanes::kTextAndColours);
}

TEST(MoneyScreens, PaymentLeavingABalanceOf100000) {
  TestState t(
      Keys({Typed("3:640/201"), {"ENTER"}, Typed("cash"), {"ENTER"}, Typed("20.05"), {"ENTER"}}));
  MakeNode(t.state, kNode, 99990.0f);
  EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/money/testdata/payment_big_balance",
                     GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing
