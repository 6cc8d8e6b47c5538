/*
 * Drives the payment dialog with scripted keys and checks the files and screen it leaves behind.
 * Each test builds a TestState from a key list and stores nodes through MakeNode, sometimes with
 * the bank header. It then runs ReceiveNodePayments either to the end of its keys or, through
 * RunToKeyWait, only up to the first key it waits for, so a pending question can be inspected.
 * Results are read back as the node record, the deposit file bytes, the net's queue text and cells
 * of the screen.
 */
#include "billing/money/node_payments.h"

#include <gtest/gtest.h>

#include "billing/money/deposit_record.h"
#include "billing/money/money_testing.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/node_database/pending_queue_testing.h"
#include "billing/posting/posting_file.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

// The node most tests pay to; its net 3:640 also names the queue file that QueueText reads.
constexpr common::NodeAddress kNode{3, 640, 201, 0};

// The keys of one whole payment: the address, the check number and the amount, each ended by
// ENTER.
std::vector<std::string> PaymentKeys(std::string_view address, std::string_view check,
                                     std::string_view amount) {
  return Keys({Typed(address), {"ENTER"}, Typed(check), {"ENTER"}, Typed(amount), {"ENTER"}});
}

// The queue line of an entry: four print zones and the keyword.
std::string AddressLine(std::string_view keyword) {
  return QueueAddressLine({3, 640, 201, 0}, keyword);
}

// The balance goes from -25.00 to -4.95 after a payment of 20.05, and the check number is kept
// upper-cased and padded to twelve columns.
TEST(ReceiveNodePayments, CashPaymentGoesToNodeDepositFileAndQueue) {
  TestState t(Keys({PaymentKeys("3:640/201", "cash", "20.05"), {"ENTER"}}));
  MakeNode(t.state, kNode, -25.00f);
  MakeBankHeader(t.state);
  ReceiveNodePayments(t.state);

  common::NodeRecord node = ReadNode(t.state, kNode);
  EXPECT_EQ(node.balance, -4.95f);
  EXPECT_EQ(node.last_payment_date, (common::RecordDate{3, 7, 93}));
  const common::HistoryEntry& entry = node.history.back();
  EXPECT_EQ(entry.date, (common::RecordDate{3, 7, 93}));
  EXPECT_EQ(entry.reference, "CASH        ");
  EXPECT_EQ(entry.amount, 20.05f);
  EXPECT_EQ(entry.entry_type, 13);
  // The new entry is pushed at the back; the slot before it stays empty because the node had no
  // earlier history.
  EXPECT_EQ(node.history[98], common::EmptyHistoryEntry());
  EXPECT_EQ(node.billing_status, 2);

  EXPECT_EQ(t.dir.Read(kDepositFileName), std::string("3:640/201.0    CASH        ") +
                                              std::string("\x66\x66\xa0\x41\x9e\x3e", 6));
  EXPECT_EQ(QueueText(t.dir, {3, 640}), AddressLine("CASH") + "03-07-1993\r\n 20.05 \r\n");
  // After a completed posting, CarryOutSteps has removed the posting file.
  EXPECT_FALSE(t.dir.Exists(kPostingFileName));
  // The payment's net became the current net.
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{3, 640}));
  EXPECT_EQ(t.state.screen.TextAt(2, 48, 5), "3:640");
}

// The keys end with y for the CANCEL question and ENTER to close the dialog.
TEST(ReceiveNodePayments, LiftingACancelStatusQueuesOknowRightBeforeThePayment) {
  TestState t(Keys({PaymentKeys("3:640/201", "1234", "20.05"), {"y", "ENTER"}}));
  MakeNode(t.state, kNode, -25.00f, 4, 0);
  ReceiveNodePayments(t.state);
  // Status before cancel 0 falls to the Exempt case of StatusToRestore and becomes status 3.
  EXPECT_EQ(ReadNode(t.state, kNode).billing_status, 3);  // StatusBeforeCancel 0: Exempt
  // The OKNOW entry carries the balance after the payment, -25.00 + 20.05 = -4.95, and precedes
  // the payment entry.
  EXPECT_EQ(QueueText(t.dir, {3, 640}), AddressLine("OKNOW") + "03-07-1993\r\n-4.95 \r\n" +
                                            AddressLine("1234") + "03-07-1993\r\n 20.05 \r\n");
  // In the column form the companion processor reads.
  auto entries = billing::testing::ParsePendingQueue(QueueText(t.dir, {3, 640}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].keyword, "OKNOW");
  EXPECT_EQ(entries[1].number, 20.05);
}

// Cases 0 and 7 both land on Exempt, covering the zero value and a value outside the named ones.
TEST(ReceiveNodePayments, CancelBoxOffersTheStatusBeforeCancel) {
  struct Case {
    int16_t before;
    const char* name;
  } cases[] = {{0, "Exempt"}, {1, "Non-Billable"}, {2, "Billable"}, {7, "Exempt"}};
  for (const Case& c : cases) {
    TestState t(PaymentKeys("3:640/201", "1234", "20.05"));
    MakeNode(t.state, kNode, -25.00f, 4, c.before);
    // The keys stop after the amount, so the run halts at the CANCEL question, with the box still
    // on screen.
    RunToKeyWait([&] { ReceiveNodePayments(t.state); });
    const platform::Screen& screen = t.state.screen;
    EXPECT_EQ(screen.TextAt(12, 17, 42), "This node currently has a 'CANCEL' status.");
    // The box shows the balance as it would be after posting: -25.00 + 20.05 = -4.95.
    EXPECT_EQ(screen.TextAt(13, 17, 22), "Balance is now: -$4.95");
    const std::string question = std::string("Restore previous status of '") + c.name + "'? (Y/N) ";
    EXPECT_EQ(screen.TextAt(15, 17, static_cast<int>(question.size())), question);
    EXPECT_EQ(screen.CellAt(12, 17).background, 4);
    // Nothing is written while the question waits.
    EXPECT_FALSE(t.dir.Exists(kDepositFileName));
  }
}

// Only the address is typed, so the run halts at the check number prompt with the sysop line
// drawn.
TEST(ReceiveNodePayments, ShowsTheSysopUnderTheAddress) {
  TestState t(Keys({Typed("3:640/201"), {"ENTER"}}));
  MakeNode(t.state, kNode, 0);
  RunToKeyWait([&] { ReceiveNodePayments(t.state); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(11, 29, 22), "RECEIVING NODE PAYMENT");
  EXPECT_EQ(screen.TextAt(13, 15, 22), "Node Number: 3:640/201");
  // Thirteen blanks put the name at column 28, under the address, since the label starts at column
  // 15.
  EXPECT_EQ(screen.TextAt(14, 15, 23), "             JOHN SYSOP");
  EXPECT_EQ(screen.TextAt(15, 15, 23), "Enter Check # or CASH: ");
  EXPECT_EQ(screen.CellAt(15, 15).foreground, 11);
  EXPECT_EQ(screen.CellAt(15, 38).background, 7);
  EXPECT_NE(screen.RowText(25).find("Enter the check # or 'CASH' if cash was received"),
            std::string::npos);
}

// Answering n still posts the payment but leaves status 4 and queues no OKNOW entry.
TEST(ReceiveNodePayments, KeepingTheCancelStatusQueuesOnlyThePayment) {
  TestState t(Keys({PaymentKeys("3:640/201", "1234", "20.05"), {"n", "ENTER"}}));
  MakeNode(t.state, kNode, -25.00f, 4, 2);
  ReceiveNodePayments(t.state);
  common::NodeRecord node = ReadNode(t.state, kNode);
  EXPECT_EQ(node.billing_status, 4);
  EXPECT_EQ(node.balance, -4.95f);
  EXPECT_EQ(QueueText(t.dir, {3, 640}), AddressLine("1234") + "03-07-1993\r\n 20.05 \r\n");
}

// Zero and negative amounts pass the checks: 10.00 + 0 - 5.50 = 4.50, with two deposit items and
// two queue entries.
TEST(ReceiveNodePayments, ZeroAndNegativeAmountsAreRecorded) {
  TestState t(
      Keys({PaymentKeys("3:640/201", "1", "0"), PaymentKeys("3:640/201", "2", "-5.5"), {"ENTER"}}));
  MakeNode(t.state, kNode, 10.0f);
  ReceiveNodePayments(t.state);
  EXPECT_EQ(ReadNode(t.state, kNode).balance, 4.5f);
  EXPECT_EQ(t.dir.Size(kDepositFileName), 2 * kDepositRecordSize);
  EXPECT_EQ(QueueText(t.dir, {3, 640}), AddressLine("1") + "03-07-1993\r\n 0 \r\n" +
                                            AddressLine("2") + "03-07-1993\r\n-5.5 \r\n");
}

// The first payment switches the current net from 2:250 to 3:640, so 202 alone is read as
// 3:640/202.
TEST(ReceiveNodePayments, AnAddressWithoutNetIsReadInTheNetOfTheLastPayment) {
  TestState t(Keys({PaymentKeys("3:640/201", "1", "1"), PaymentKeys("202", "2", "2"), {"ENTER"}}));
  MakeNode(t.state, kNode, 0);
  MakeNode(t.state, {3, 640, 202, 0}, 0);
  t.state.current_net = {2, 250};
  ReceiveNodePayments(t.state);
  EXPECT_EQ(ReadNode(t.state, {3, 640, 202, 0}).balance, 2.0f);
}

// Each case must show its message, when it has one, and leave every file of the directory byte for
// byte as before.
TEST(ReceiveNodePayments, RefusedInputLeavesEveryFileAsItWas) {
  struct Case {
    std::vector<std::string> keys;
    const char* message;  // on row 24 or the status line
  } cases[] = {
      // Addresses: not whole numbers, out of range, zone 0, unknown, a deleted node.
      {Keys({Typed("3:640/abc"), {"ENTER"}}), "That node is not active!"},
      {Keys({Typed("3:640/201.x"), {"ENTER"}}), "That node is not active!"},
      {Keys({Typed("3:640/40000"), {"ENTER"}}), "That node is not active!"},
      // A node the database has no slot for, as real nodelists hold (1:134/13401).
      {Keys({Typed("3:640/10000"), {"ENTER"}}), "The database holds node numbers up to 9,999"},
      {Keys({Typed("1:134/13401"), {"ENTER"}}), "The database holds node numbers up to 9,999"},
      {Keys({Typed("0:640/201"), {"ENTER"}}), "That node is not active!"},
      {Keys({Typed("3:640/-1"), {"ENTER"}}), "That node is not active!"},
      {Keys({Typed("3:640/999"), {"ENTER"}}), "That node is not active!"},
      {Keys({Typed("3:640/5"), {"ENTER"}}), "That node is not active!"},
      // Check numbers that would be requests; then ENTER alone abandons.
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("bnk*"), {"ENTER"}}),
       "A check number may not hold '*' nor begin with OKNOW or ADJUST"},
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("oknow"), {"ENTER"}}),
       "A check number may not hold '*' nor begin with OKNOW or ADJUST"},
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("adjust7"), {"ENTER"}}),
       "A check number may not hold '*' nor begin with OKNOW or ADJUST"},
      // Amounts not typed in full.
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("1"), {"ENTER"}, Typed("$25"), {"ENTER"}}),
       "Type the amount as digits"},
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("1"), {"ENTER"}, Typed("25,50"), {"ENTER"}}),
       "Type the amount as digits"},
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("1"), {"ENTER"}, Typed("12.345"), {"ENTER"}}),
       "Type the amount as digits"},
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("1"), {"ENTER"}, Typed("100000"), {"ENTER"}}),
       "Type the amount as digits"},
      // An empty check number or amount abandons the payment.
      {Keys({Typed("3:640/201"), {"ENTER"}, {"ENTER"}}), nullptr},
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("1"), {"ENTER"}, {"ENTER"}}), nullptr},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    MakeNode(t.state, kNode, -25.0f);
    MakeNode(t.state, {3, 640, 5, 0}, 0);
    // Node 3:640/5 is stored with deleted_flag -1, so it serves as the deleted node that the
    // address cases name.
    t.state.node_work_record.deleted_flag = -1;
    WriteNodeRecord(t.state, WriteMode::kAddOrReplace);
    MakeBankHeader(t.state);
    const auto before = FilesOf(t.dir);
    bool saw_message = c.message == nullptr;
    // Running only to the next key wait lets a refused entry sit on screen with its message, where
    // the test can read it.
    RunToKeyWait([&] { ReceiveNodePayments(t.state); });
    if (c.message != nullptr) {
      saw_message = t.state.screen.RowText(24).find(c.message) != std::string::npos ||
                    t.state.screen.RowText(25).find(c.message) != std::string::npos;
    }
    // The key count in the failure text tells which case failed.
    EXPECT_TRUE(saw_message) << c.keys.size() << " " << (c.message ? c.message : "");
    EXPECT_EQ(DifferingFiles(FilesOf(t.dir), before), "") << c.keys.size();
  }
}

// The box is emptied for the next payment after each one; row 24 says whether the last one was
// posted, so that the operator never wonders whether ENTER took it.
TEST(ReceiveNodePayments, EachPaymentEndsWithALineSayingWhetherItWasPosted) {
  // Every case starts at a balance of 1000.00, so 1000 + 99999 reaches the large-balance box,
  // which the last case answers N.
  struct Case {
    std::vector<std::string> keys;
    std::string done;
  } cases[] = {
      {PaymentKeys("3:640/201", "cash", "20.05"), "Payment of $20.05 from node 3:640/201.0 posted"},
      {PaymentKeys("3:640/201", "77", "-5"), "Payment of -$5.00 from node 3:640/201.0 posted"},
      {Keys({Typed("3:640/201"), {"ENTER", "ENTER"}}), "Payment from node 3:640/201.0 not posted"},
      {Keys({Typed("3:640/201"), {"ENTER"}, Typed("1"), {"ENTER", "ENTER"}}),
       "Payment from node 3:640/201.0 not posted"},
      // The box of a balance of $100,000 or more, answered N.
      {Keys({PaymentKeys("3:640/201", "1", "99999"), {"N"}}),
       "Payment from node 3:640/201.0 not posted"},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    MakeNode(t.state, kNode, 1000.0f);
    // Each case must end waiting for a key, namely the next address, and not end the dialog.
    EXPECT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(t.state); }));
    const platform::Screen& screen = t.state.screen;
    // Waiting for the next address under the line.
    EXPECT_EQ(screen.TextAt(13, 15, 13), "Node Number: ");
    EXPECT_EQ(common::TrimText(screen.TextAt(13, 28, 15)), "");
    EXPECT_EQ(common::TrimText(screen.RowText(24)), c.done);
    // The done line is centred: its start column is 40 minus half its length.
    EXPECT_EQ(screen.TextAt(24, 40 - static_cast<int>(c.done.size() / 2),
                            static_cast<int>(c.done.size())),
              c.done);
    // The deposit file exists exactly when the line says the payment was posted.
    EXPECT_EQ(t.dir.Exists(kDepositFileName),
              c.done.ends_with(" posted") && !c.done.ends_with("not posted"));
  }
}

// A refused $25 is asked for again instead of abandoning; 25 then posts, and the last ENTER ends
// the dialog.
TEST(ReceiveNodePayments, ARefusedAmountIsAskedAgainAndThenPosted) {
  TestState t(Keys({Typed("3:640/201"),
                    {"ENTER"},
                    Typed("1"),
                    {"ENTER"},
                    Typed("$25"),
                    {"ENTER"},
                    Typed("25"),
                    {"ENTER", "ENTER"}}));
  MakeNode(t.state, kNode, 0);
  ReceiveNodePayments(t.state);
  EXPECT_EQ(ReadNode(t.state, kNode).balance, 25.0f);
}

// Ten payments of 0.10 from -0.30 must land on exactly 0.70, which summing in whole cents keeps.
TEST(ReceiveNodePayments, AStreamOfPaymentsKeepsTheBalanceInWholeCents) {
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) keys = Keys({keys, PaymentKeys("3:640/201", "1", "0.10")});
  keys.push_back("ENTER");
  TestState t(keys);
  MakeNode(t.state, kNode, -0.30f);
  ReceiveNodePayments(t.state);
  EXPECT_EQ(ReadNode(t.state, kNode).balance, 0.70f);
}

// From $100,000 the money text shows 7 digits and above $131,071.99 a single cannot hold every
// cent: a payment that leaves such a balance, either way, asks first.
TEST(ReceiveNodePayments, ABalanceOf100000OrMoreIsPostedOnlyAfterTheBox) {
  // An empty answer marks a case that shows no box, and balance_after is what the record must hold
  // at the end.
  struct Case {
    const char* what;
    float balance;
    const char* amount;
    std::vector<std::string> answer;  // keys after the amount; empty: no box
    float balance_after;
  } cases[] = {
      {"below", 99999.98f, ".01", {}, 99999.99f},
      {"reaching 100000, going on", 99999.99f, ".01", {"Y"}, 100000.0f},
      {"reaching 100000, not going on", 99999.99f, ".01", {"N"}, 99999.99f},
      {"ESC does not go on", 120000.0f, "20", {"ESC"}, 120000.0f},
      {"a debt of 100000", -99999.99f, "-.01", {"y"}, -100000.0f},
      {"beyond 131071.99", 131071.99f, ".01", {"Y"}, 131072.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestState t(Keys({PaymentKeys("3:640/201", "1234", c.amount), c.answer, {"ENTER"}}));
    MakeNode(t.state, kNode, c.balance);
    // A second state run only to the first key wait proves the box appears before anything is
    // written.
    if (!c.answer.empty()) {
      TestState probe(PaymentKeys("3:640/201", "1234", c.amount));
      MakeNode(probe.state, kNode, c.balance);
      ASSERT_TRUE(RunToKeyWait([&] { ReceiveNodePayments(probe.state); }));
      const std::string screen = probe.state.screen.Dump();
      EXPECT_NE(screen.find("This posting leaves a balance of $100,000 or more."),
                std::string::npos)
          << screen;
      EXPECT_FALSE(probe.dir.Exists(kDepositFileName));
    }
    ReceiveNodePayments(t.state);
    EXPECT_EQ(ReadNode(t.state, kNode).balance, c.balance_after);
    // A change of balance is what marks a case as posted; both the deposit file and the queue file
    // must then exist.
    const bool posted = c.balance_after != c.balance;
    EXPECT_EQ(t.dir.Exists(kDepositFileName), posted);
    EXPECT_EQ(t.dir.Exists("N77B0.NPD"), posted);
  }
}

}  // namespace
}  // namespace billing
