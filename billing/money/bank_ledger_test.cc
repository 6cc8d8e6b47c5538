/*
 * Tests the bank ledger's one posting rule and the screens built on it. PostBankEntry takes its
 * running balance from the header in record 1, BankLedgerScreen scrolls and draws the ledger and
 * posts or queues what its options confirm, and WithdrawFundsScreen posts one withdrawal. Each
 * test builds a TestState with the keys it will press and makes a header with MakeBankHeader. It
 * then runs a screen, mostly under RunToKeyWait, and checks screen cells, ledger records or the
 * queue file. Every posted entry carries the test clock's date, 03/07/93.
 */
#include <gtest/gtest.h>

#include "billing/money/bank_ledger_screen.h"
#include "billing/money/bank_posting.h"
#include "billing/money/money_testing.h"
#include "billing/node_database/pending_queue.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/record_file.h"

namespace billing {
namespace {

// Record 1 is the header and entries follow it, so number is the record's place in the ledger
// file.
BankRecord LedgerRecord(TestState& t, int64_t number) {
  BankRecord record;
  ReadBankRecord(t.state.data_dir, record, number);
  return record;
}

// The header counts as a record, so a ledger holding only its header gives 1.
int64_t LedgerCount(TestState& t) { return t.dir.Size(kBankFileName) / kBankRecordSize; }

// The header holds -25.00 and a stray record 2 holds 1000. The new entry therefore goes to record
// 3, and its balance is -25.00 + 20.05 = -4.95, added in whole cents and taken from the header
// alone.
TEST(PostBankEntry, TakesTheRunningBalanceFromTheHeaderInWholeCents) {
  TestState t;
  MakeBankHeader(t.state, -25.00f);
  // An entry whose balance disagrees with the header: the header wins.
  BankRecord stray;
  stray.kind = 'I';
  stray.balance = 1000;
  // Writing record 2 directly makes the file two records long, so the posting must choose number 3
  // from the record count.
  WriteBankRecord(t.state.data_dir, stray, 2);
  PostBankEntry(t.state, 'D', "NODE PAYMENT DEPOSIT", 20.05f);
  BankRecord entry = LedgerRecord(t, 3);
  EXPECT_EQ(entry.kind, 'D');
  // The description is padded with blanks to 30 characters.
  EXPECT_EQ(entry.description, "NODE PAYMENT DEPOSIT          ");
  EXPECT_EQ(entry.amount, 20.05f);
  EXPECT_EQ(entry.balance, -4.95f);
  EXPECT_EQ((std::array<int16_t, 3>{entry.month, entry.day, entry.year}),
            (std::array<int16_t, 3>{3, 7, 93}));
  // The header's balance grows by the amount as well, and state.bank_record mirrors it.
  EXPECT_EQ(LedgerRecord(t, 1).balance, -4.95f);
  EXPECT_EQ(LedgerRecord(t, 1).description, "Account File Opened           ");
  EXPECT_EQ(t.state.bank_record.balance, -4.95f);
  EXPECT_EQ(LedgerCount(t), 3);
}

// Posts entries as records 2 through entries + 1, each named "ENTRY n" after its own record
// number. With 19 entries the ledger holds 20 records, the last being "ENTRY 20".
void MakeLedger(TestState& t, int entries) {
  MakeBankHeader(t.state, 0);
  for (int i = 2; i <= entries + 1; ++i) {
    PostBankEntry(t.state, 'I', "ENTRY " + std::to_string(i), 1.0f);
  }
}

// The record shown on the first list row, by its description ("ENTRY n", n the record number).
std::string FirstRow(const platform::Screen& screen) {
  // Row 6, columns 15 to 44, is the description column of the first list row.
  return common::TrimText(screen.TextAt(6, 15, 30));
}

// The list has twelve rows, 6 to 17, and opens at record 2 with the header above it. END shows the
// last twelve records, 9 to 20. PAGEDOWN jumps to record 14 and leaves the rows past record 20
// blank, and a second PAGEDOWN goes no further. HOME, or UP at the top, brings the header onto the
// first row. Keys with no meaning ("x", "F1") leave the list as it opened.
TEST(BankLedgerScreen, ScrollsOverTwentyRecords) {
  struct Case {
    std::vector<std::string> keys;
    const char* first_row;
    const char* last_row;
  } cases[] = {
      {{}, "ENTRY 2", "ENTRY 13"},
      {{"END"}, "ENTRY 9", "ENTRY 20"},
      {{"PAGEDOWN"}, "ENTRY 14", ""},
      {{"PAGEDOWN", "PAGEDOWN"}, "ENTRY 14", ""},
      {{"PAGEDOWN", "PAGEUP"}, "ENTRY 2", "ENTRY 13"},
      {{"HOME"}, "Account File Opened", "ENTRY 12"},
      {{"UP"}, "Account File Opened", "ENTRY 12"},
      {{"UP", "UP"}, "Account File Opened", "ENTRY 12"},
      {{"DOWN"}, "ENTRY 3", "ENTRY 14"},
      {{"END", "DOWN", "DOWN", "DOWN"}, "ENTRY 12", ""},
      {{"x", "F1"}, "ENTRY 2", "ENTRY 13"},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    MakeLedger(t, 19);
    RunToKeyWait([&] { BankLedgerScreen(t.state); });
    const platform::Screen& screen = t.state.screen;
    // The number of keys tells the failing case apart.
    EXPECT_EQ(FirstRow(screen), c.first_row) << c.keys.size();
    EXPECT_EQ(common::TrimText(screen.TextAt(17, 15, 30)), c.last_row) << c.keys.size();
  }
}

TEST(BankLedgerScreen, DrawsTheLedgerAsItsColumnsSay) {
  TestState t;
  MakeBankHeader(t.state, 0);
  PostBankEntry(t.state, 'I', "Bank Service Charge", -12.5f);
  PostBankEntry(t.state, 'D', "NODE PAYMENT DEPOSIT", 123456.78f);
  RunToKeyWait([&] { BankLedgerScreen(t.state); });
  const platform::Screen& screen = t.state.screen;
  // These are the six vertical bars of the table, on the column-title row 5 and on the list rows
  // alike.
  for (int column : {2, 13, 46, 56, 66, 77}) {
    EXPECT_EQ(screen.CharAt(5, column), 0xBA) << column;
    EXPECT_EQ(screen.CharAt(6, column), 0xBA) << column;
    EXPECT_EQ(screen.CellAt(6, column).background, 3) << column;
  }
  EXPECT_EQ(screen.TextAt(5, 6, 4), "DATE");
  EXPECT_EQ(screen.CellAt(5, 6).foreground, 0);
  EXPECT_EQ(screen.CellAt(5, 6).background, 3);
  EXPECT_EQ(screen.TextAt(6, 4, 9), "03/07/93 ");
  EXPECT_EQ(screen.TextAt(6, 15, 30), "Bank Service Charge           ");
  // The service charge of -12.5 shows as a positive 12.50 in the debit column, while the balance
  // column keeps the sign.
  EXPECT_EQ(screen.TextAt(6, 48, 8), "   12.50");
  EXPECT_EQ(screen.TextAt(6, 58, 8), "        ");
  EXPECT_EQ(screen.TextAt(6, 69, 8), "  -12.50");
  EXPECT_EQ(screen.CellAt(6, 48).foreground, 15);
  EXPECT_EQ(screen.CellAt(6, 48).background, 1);
  // Six whole digits do not fit "#####.##": a leading "%" and as many decimals as the room before
  // the bar holds, rounded as the picture rounds them.
  EXPECT_EQ(screen.TextAt(7, 57, 9), "%123456.8");
  EXPECT_EQ(screen.CharAt(7, 66), 0xBA);
  EXPECT_EQ(screen.TextAt(7, 48, 8), "        ");
  // The balance line above the list starts at row 4, column 48.
  EXPECT_EQ(screen.TextAt(4, 48, 29), "Account Balance = $123,444.30");
  // The option legend sits on rows 20 and 21. Neighbouring cells in different colours set apart
  // parts of the option text.
  EXPECT_EQ(screen.TextAt(20, 4, 16), "Interest Applied");
  EXPECT_EQ(screen.CellAt(20, 33).foreground, 15);
  EXPECT_EQ(screen.CellAt(20, 34).foreground, 7);
  EXPECT_EQ(screen.CellAt(21, 48).foreground, 15);
  // The help text goes on the status line, row 25.
  EXPECT_NE(screen.RowText(25).find("Scroll through transactions, select option, or ESC to exit"),
            std::string::npos);
}

// Amounts too wide for "#####.##" stay between their bars, right-aligned: whole when the blanks
// before the picture make room, else with one decimal or none, else as a picture of "%". Every bar
// stands where the frame put it, also after END brings narrower amounts onto the rows the wide ones
// held.
TEST(BankLedgerScreen, AmountsTooWideForTheirColumnsLeaveNothingBehind) {
  struct Row {
    float amount;
    const char* debit;    // columns 47-55
    const char* credit;   // columns 57-65
    const char* balance;  // columns 67-76
  } rows[] = {
      {123456.5f, "         ", "%123456.5", "%123456.50"},
      {-2000000.0f, " %2000000", "         ", " %-1876544"},  // -1876543.5, 7 digits
      {1900000.0f, "         ", " %1900000", "  23456.50"},
      {-35456.25f, " 35456.25", "         ", "%-11999.75"},
      {-123456789.0f, " %%%%%%%%", "         ", "  %%%%%%%%"},
  };
  // Five wide entries become records 2 to 6 and twelve narrow ones follow, 18 records in all. The
  // opening view therefore shows the wide entries on rows 6 to 10 and the first narrow entries
  // below them.
  const auto make_ledger = [&rows](TestState& t) {
    MakeBankHeader(t.state, 0);
    for (const Row& row : rows) PostBankEntry(t.state, 'I', "WIDE", row.amount);
    for (int i = 1; i <= 12; ++i) PostBankEntry(t.state, 'I', "NARROW", 1.0f);
  };
  const auto expect_bars = [](const platform::Screen& screen) {
    for (int row = 5; row <= 17; ++row) {
      for (int column : {2, 13, 46, 56, 66, 77}) {
        EXPECT_EQ(screen.CharAt(row, column), 0xBA) << row << " " << column;
        EXPECT_EQ(screen.CellAt(row, column).background, 3) << row << " " << column;
      }
    }
  };

  TestState t;
  make_ledger(t);
  RunToKeyWait([&] { BankLedgerScreen(t.state); });
  expect_bars(t.state.screen);
  for (int i = 0; i < 5; ++i) {
    // Row 6 + i shows record i + 2, the (i+1)th wide entry.
    const int row = 6 + i;
    EXPECT_EQ(t.state.screen.TextAt(row, 47, 9), rows[i].debit) << row;
    EXPECT_EQ(t.state.screen.TextAt(row, 57, 9), rows[i].credit) << row;
    EXPECT_EQ(t.state.screen.TextAt(row, 67, 10), rows[i].balance) << row;
  }

  // The screen restarts with END pressed, so narrower text is drawn onto rows that wide amounts
  // held before.
  TestState after_end({"END"});
  make_ledger(after_end);
  RunToKeyWait([&] { BankLedgerScreen(after_end.state); });
  expect_bars(after_end.state.screen);
  // Record 7, the second of the narrow entries; its balance is still too wide.
  const std::string row6 = after_end.state.screen.RowText(6);
  // In zero-based terms substr(45, 32) starts at column 46 and runs through column 77. It covers
  // the bars at 46, 56, 66 and 77 and the three amount fields between them.
  EXPECT_EQ(row6.substr(45, 32), std::string("\xBA") + std::string(9, ' ') + "\xBA" + "     1.00" +
                                     "\xBA" + "  %%%%%%%%" + "\xBA")
      << row6;
}

// The balance above the list fills its row to the end, so a shorter one drawn after it leaves no
// digits behind; one too wide for the row never wraps onto the list.
TEST(BankLedgerScreen, TheBalanceLineStaysOnItsRow) {
  struct Case {
    float balance;
    const char* line;
  } cases[] = {
      {37.5f, "Account Balance = $     37.50    "},
      {1234567.0f, "Account Balance = $%1,234,567.00"},
      {-1234567.0f, "Account Balance = $%-1,234,567.00"},
      {1.0e12f, "Account Balance = $%%%%%%%%%%%%%%"},
  };
  for (const Case& c : cases) {
    TestState t;
    MakeBankHeader(t.state, c.balance);
    RunToKeyWait([&] { BankLedgerScreen(t.state); });
    // Thirty-three characters from column 48 reach column 80, the end of the row.
    EXPECT_EQ(t.state.screen.TextAt(4, 48, 33), common::FixedText(c.line, 33)) << c.balance;
    // The DATE title and its bars on row 5 come out untouched, which shows that a line too wide
    // for row 4 did not wrap.
    EXPECT_EQ(t.state.screen.TextAt(5, 2, 12), "\xBA   DATE   \xBA") << c.balance;
  }
}

// When only the header exists, HOME shows it on the first row with its own balance in the balance
// column. Every other list row is blank down to row 17.
TEST(BankLedgerScreen, AHeaderOnlyLedgerShowsEmptyRowsAndTheHeaderOnHome) {
  TestState t({"HOME"});
  MakeBankHeader(t.state, 7.5f);
  RunToKeyWait([&] { BankLedgerScreen(t.state); });
  EXPECT_EQ(FirstRow(t.state.screen), "Account File Opened");
  EXPECT_EQ(t.state.screen.TextAt(6, 69, 8), "    7.50");
  EXPECT_EQ(t.state.screen.TextAt(7, 15, 30), std::string(30, ' '));
  EXPECT_EQ(t.state.screen.TextAt(17, 4, 8), std::string(8, ' '));
}

// "I" posts interest and "S" posts a service charge whose typed amount is negated. "A" asks for a
// description, which may be left blank, and then a signed amount. Lowercase keys work as well.
// Answering N or ESC, an amount of zero, an empty amount and text that is not a number all post
// nothing.
TEST(BankLedgerScreen, OptionsPostWhatTheyAreConfirmedFor) {
  struct Case {
    std::vector<std::string> keys;
    char kind;  // 0: nothing posted
    const char* description;
    float amount;
  } cases[] = {
      {Keys({{"I"}, Typed("12.50"), {"ENTER", "Y"}}), 'I', "Interest Declared By Bank", 12.5f},
      {Keys({{"i"}, Typed("12.50"), {"ENTER", "y"}}), 'I', "Interest Declared By Bank", 12.5f},
      {Keys({{"I"}, Typed("12.50"), {"ENTER", "N"}}), 0, "", 0},
      {Keys({{"I"}, Typed("12.50"), {"ENTER", "ESC"}}), 0, "", 0},
      {Keys({{"I"}, Typed("0"), {"ENTER"}}), 0, "", 0},
      {Keys({{"I"}, {"ENTER"}}), 0, "", 0},
      {Keys({{"I"}, Typed("abc"), {"ENTER", "ESC"}}), 0, "", 0},
      {Keys({{"S"}, Typed("12.50"), {"ENTER", "Y"}}), 'I', "Bank Service Charge", -12.5f},
      {Keys({{"S"}, Typed("-5"), {"ENTER", "ESC"}}), 0, "", 0},
      {Keys({{"A"}, {"ENTER"}, Typed("-5"), {"ENTER", "Y"}}), 'I', "", -5.0f},
      {Keys({{"A"}, Typed("Cheque fee"), {"ENTER"}, Typed("7.25"), {"ENTER", "Y"}}), 'I',
       "Cheque fee", 7.25f},
      {Keys({{"A"}, Typed("x"), {"ENTER"}, Typed("0"), {"ENTER"}}), 0, "", 0},
      {Keys({{"A"}, Typed("x"), {"ENTER"}, Typed("5"), {"ENTER", "N"}}), 0, "", 0},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    MakeBankHeader(t.state, 100);
    RunToKeyWait([&] { BankLedgerScreen(t.state); });
    // Nothing was posted, so only the header may remain.
    if (c.kind == 0) {
      EXPECT_EQ(LedgerCount(t), 1) << c.keys.size();
      continue;
    }
    ASSERT_EQ(LedgerCount(t), 2) << c.keys.size();
    BankRecord entry = LedgerRecord(t, 2);
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.description, common::FixedText(c.description, 30));
    EXPECT_EQ(entry.amount, c.amount);
    // The header's balance is 100 plus the entry's amount, added in whole cents.
    EXPECT_EQ(LedgerRecord(t, 1).balance, 100 + c.amount);
    // The new entry is on screen with the new balance; the list stays where it was.
    EXPECT_EQ(FirstRow(t.state.screen), common::TrimText(c.description));
    EXPECT_EQ(t.state.screen.TextAt(4, 48, 29),
              common::FormatPicture("Account Balance = $###,###.##", 100 + c.amount));
  }
}

// "F" asks for a node address, read against the current net 2:250, so "5" stands for 2:250/5.0.
// After Y it asks for a number of days. "E" skips the address and queues 0:0/0.0. Each accepted
// request adds a "BNK*" address line, the date and the days to the queue of net 2:250, whatever
// the address typed.
TEST(BankLedgerScreen, StatementRequestsGoToTheQueueOfTheCurrentNet) {
  struct Case {
    std::vector<std::string> keys;
    std::string queue;
  } cases[] = {
      {Keys({{"F"}, Typed("5"), {"ENTER", "Y"}, Typed("30"), {"ENTER"}}),
       QueueAddressLine({2, 250, 5, 0}, "BNK*") + "03-07-93\r\n 30 \r\n"},
      {Keys({{"F"}, Typed("3:640/201.2"), {"ENTER", "Y"}, Typed("7"), {"ENTER"}}),
       QueueAddressLine({3, 640, 201, 2}, "BNK*") + "03-07-93\r\n 7 \r\n"},
      {Keys({{"E", "Y"}, Typed("7"), {"ENTER"}}),
       QueueAddressLine({0, 0, 0, 0}, "BNK*") + "03-07-93\r\n 7 \r\n"},
      // Refused: the echomail forum's address, a fraction, days out of range; N; no days.
      {Keys({{"F"}, Typed("0:0/0"), {"ENTER", "ESC"}}), ""},
      {Keys({{"F"}, Typed("2:250/5.5x"), {"ENTER", "ESC"}}), ""},
      {Keys({{"F"}, Typed("5"), {"ENTER", "Y"}, Typed("0"), {"ENTER", "ESC"}}), ""},
      {Keys({{"F"}, Typed("5"), {"ENTER", "Y"}, Typed("abc"), {"ENTER", "ESC"}}), ""},
      {Keys({{"F"}, Typed("5"), {"ENTER", "N"}}), ""},
      {Keys({{"F"}, Typed("5"), {"ENTER", "Y", "ENTER"}}), ""},
      {Keys({{"E", "N"}}), ""},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    t.state.current_net = {2, 250};
    MakeBankHeader(t.state, 0);
    RunToKeyWait([&] { BankLedgerScreen(t.state); });
    EXPECT_EQ(QueueText(t.dir, {2, 250}), c.queue) << c.keys.size();
    // Statement requests only queue text: the ledger never gains a record from them.
    EXPECT_EQ(LedgerCount(t), 1);
  }
}

TEST(BankLedgerScreen, RefusedDaysAndAddressesSayWhy) {
  TestState t(Keys({{"F"}, Typed("0:0/0"), {"ENTER"}}));
  t.state.current_net = {2, 250};
  MakeBankHeader(t.state, 0);
  RunToKeyWait([&] { BankLedgerScreen(t.state); });
  // A refused address explains itself on the status line.
  EXPECT_NE(t.state.screen.RowText(25).find("zone 1 or more"), std::string::npos);
}

// A withdrawal is asked for as a description, then an amount, then a confirmation. A typed 5.00 is
// stored as -5.00 with kind 'W', and the header's 20 drops to 15. Leaving either field empty, ESC,
// zero, a negative amount and N post nothing.
TEST(WithdrawFundsScreen, PostsOneConfirmedWithdrawal) {
  struct Case {
    std::vector<std::string> keys;
    bool posted;
  } cases[] = {
      {Keys({Typed("Postage"), {"ENTER"}, Typed("5.00"), {"ENTER", "Y"}}), true},
      {Keys({Typed("Postage"), {"ENTER"}, Typed("5.00"), {"ENTER", "N"}}), false},
      {Keys({Typed("Postage"), {"ENTER"}, Typed("0"), {"ENTER"}}), false},
      {Keys({Typed("Postage"), {"ENTER", "ENTER"}}), false},
      {Keys({{"ESC"}}), false},
      {Keys({{"ENTER"}}), false},
      {Keys({Typed("Postage"), {"ENTER"}, Typed("-5"), {"ENTER", "ESC"}}), false},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    MakeBankHeader(t.state, 20);
    WithdrawFundsScreen(t.state);  // returns by itself in every case
    ASSERT_EQ(LedgerCount(t), c.posted ? 2 : 1) << c.keys.size();
    if (!c.posted) continue;
    BankRecord entry = LedgerRecord(t, 2);
    EXPECT_EQ(entry.kind, 'W');
    EXPECT_EQ(entry.description, common::FixedText("Postage", 30));
    EXPECT_EQ(entry.amount, -5.0f);
    EXPECT_EQ(entry.balance, 15.0f);
  }
}

TEST(WithdrawFundsScreen, DrawsItsBox) {
  TestState t;
  MakeBankHeader(t.state, 20);
  RunToKeyWait([&] { WithdrawFundsScreen(t.state); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(11, 22, 32), "WITHDRAW FUNDS FROM BANK ACCOUNT");
  EXPECT_EQ(screen.CellAt(11, 22).foreground, 11);
  EXPECT_EQ(screen.TextAt(13, 15, 22), "Withdraw Explanation: ");
  // Background 7 marks the explanation field as the one being edited.
  EXPECT_EQ(screen.CellAt(13, 37).background, 7);  // the field being edited
  // The box's top-left corner sits at row 10, column 10.
  EXPECT_EQ(screen.CharAt(10, 10), 0xDA);
}

// From 99990, interest of 20 reaches 100010, so a box asks a second Y before posting, and N there
// posts nothing. A charge of 20 stays at 99970 and posts after the first Y alone. Withdrawing 5
// from -99999 moves the balance below -100000, and the box shows its warning while waiting for a
// key.
TEST(BankLedgerScreen, ABalanceOf100000OrMoreIsPostedOnlyAfterTheBox) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int64_t records;
  } cases[] = {
      {"interest, going on", Keys({{"I"}, Typed("20"), {"ENTER", "Y", "Y", "ESC"}}), 2},
      {"interest, not going on", Keys({{"I"}, Typed("20"), {"ENTER", "Y", "N", "ESC"}}), 1},
      {"a service charge staying below", Keys({{"S"}, Typed("20"), {"ENTER", "Y", "ESC"}}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestState t(c.keys);
    MakeBankHeader(t.state, 99990);
    // Each case ends with ESC, so the screen returns by itself.
    BankLedgerScreen(t.state);
    EXPECT_EQ(LedgerCount(t), c.records);
  }
  TestState t(Keys({Typed("Postage"), {"ENTER"}, Typed("5.00"), {"ENTER", "Y"}}));
  MakeBankHeader(t.state, -99999);
  EXPECT_TRUE(RunToKeyWait([&] { WithdrawFundsScreen(t.state); }));
  EXPECT_NE(t.state.screen.Dump().find("above $131,071.99 the files cannot keep every cent"),
            std::string::npos);
  EXPECT_EQ(LedgerCount(t), 1);
}

}  // namespace
}  // namespace billing
