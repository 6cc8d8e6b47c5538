/*
 * Tests the account window. The first-row arithmetic and the balance text rules are tested
 * directly. Whole key scripts are then run through NodeScreen against files in a test directory.
 * The scripts check the stored node and its newest history entry at history[99], the note file
 * 4F1A.TNX, the pending queue N4F1A.NPD and the rows drawn. The last two tests sweep file faults
 * through one balance change and check, after a replay or the next start, that it is all there or
 * none and that the ADJUST entry reaches the queue at most once.
 */
#include "billing/node_entry/account_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <optional>

#include "billing/node_database/account_history.h"
#include "billing/node_database/pending_queue_testing.h"
#include "billing/node_entry/node_screen_testing.h"
#include "billing/posting/posting_file.h"
#include "billing/startup.h"
#include "common/activity_log.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"
#include "testing/damaged_amounts.h"
#include "testing/file_fault_sweep.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using common::NodeAddress;
using common::NodeRecord;
using testing::Keys;
using testing::LookUp;
using testing::NodeScreen;
using testing::Type;
using testing::operator+;

constexpr NodeAddress kNode5{2, 250, 5, 0};

// The pushed entries take the last count slots of an empty history, as the cases show: five
// entries open at 96.
NodeRecord WithEntries(int count) {
  NodeRecord record;
  record.history.fill(common::EmptyHistoryEntry());
  for (int i = 0; i < count; ++i) PushHistoryEntry(record, "CASH", 1, "03-05-2004");
  return record;
}

TEST(HistoryWindowTop, OpensAndMovesByTheKeys) {
  // A top of 0 means the case starts from OpeningHistoryTop. With twenty entries (81 to 100),
  // PAGEUP from 93 gives 84, then 75 moved forward to 81; PAGEDOWN from 81 gives 90, which is
  // filled.
  struct Case {
    const char* what;
    int entries, top;
    std::vector<std::string> keys;
    int expected;
  } cases[] = {
      {"five entries open at 96", 5, 0, {}, 96},
      {"five: PAGEUP stays", 5, 96, {"PAGEUP"}, 96},
      {"five: UP stays", 5, 96, {"UP"}, 96},
      {"five: PAGEDOWN stays", 5, 96, {"PAGEDOWN"}, 96},
      {"five: DOWN stays", 5, 96, {"DOWN"}, 96},
      {"full opens at 93", 100, 0, {}, 93},
      {"full: PAGEUP shows 84", 100, 93, {"PAGEUP"}, 84},
      {"full: PAGEDOWN from 90 to 93", 100, 90, {"PAGEDOWN"}, 93},
      {"full: UP at 1 stays", 100, 1, {"UP"}, 1},
      {"full: PAGEUP from 5 to 1", 100, 5, {"PAGEUP"}, 1},
      {"full: DOWN to 93 and no further", 100, 92, {"DOWN", "DOWN"}, 93},
      {"full: UP", 100, 50, {"UP"}, 49},
      {"twenty: PAGEUP twice stops at the oldest", 20, 93, {"PAGEUP", "PAGEUP"}, 81},
      {"twenty: PAGEDOWN from 81 to 90", 20, 81, {"PAGEDOWN"}, 90},
      {"none opens at 100", 0, 0, {}, 100},
      {"none: every key stays", 0, 100, {"PAGEUP", "PAGEDOWN", "UP", "DOWN", "x"}, 100},
  };
  for (const Case& c : cases) {
    const NodeRecord record = WithEntries(c.entries);
    int top = c.top == 0 ? OpeningHistoryTop(record) : c.top;
    for (const std::string& key : c.keys) top = MoveHistoryTop(record, top, key);
    EXPECT_EQ(top, c.expected) << c.what;
  }
}

TEST(BalanceEditText, TheCentsOfTheBalanceAsPlainText) {
  EXPECT_EQ(BalanceEditText(10), "10");
  EXPECT_EQ(BalanceEditText(12.5f), "12.5");
  // Under a dollar the whole part is left out, as the amount editor shows it.
  EXPECT_EQ(BalanceEditText(0.5f), ".5");
  EXPECT_EQ(BalanceEditText(0.05f), ".05");
  EXPECT_EQ(BalanceEditText(-3), "-3");
  EXPECT_EQ(BalanceEditText(-0.3f), "-.3");
  EXPECT_EQ(BalanceEditText(0), "0");
  EXPECT_EQ(BalanceEditText(123456.78f), "123456.78");
}

// The rule of every money prompt: the balance prompt took any number (999999999 stored 1E+09).
TEST(TypedBalanceCents, TheAmountRuleOfEveryMoneyPrompt) {
  // A refused text gives no value: more than two decimals, above 99999.99 either way, an exponent,
  // a leading '+', a comma, a currency sign, an inner blank or no digit at all.
  struct Case {
    const char* text;
    std::optional<int64_t> cents;
  } cases[] = {
      {"12.50", 1250},
      {"12.5", 1250},
      {"12.", 1200},
      {".5", 50},
      {"-.05", -5},
      {"-0", 0},
      {"99999.99", 9999999},
      {"-99999.99", -9999999},
      {"100000", {}},
      {"-100000", {}},
      {"123456.78", {}},
      {"999999999", {}},
      {"1234567.8", {}},
      {"+3", {}},
      {"12.505", {}},
      {"1e3", {}},
      {"1E+09", {}},
      {"12,50", {}},
      {"-", {}},
      {".", {}},
      {"", {}},
      {"1.2.3", {}},
      {"- 5", {}},
      {"$5", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedBalanceCents(c.text), c.cents) << c.text;
}

// Keys that open the window on 2:250/5 and change its balance to amount with an explanation.
Keys ChangeTo(std::string_view amount, std::string_view explanation) {
  // LookUp finds the node, F1 opens the window, SPACE starts the change, and each ENTER ends one
  // field: first the amount, then the explanation.
  return LookUp("2:250/5") + Keys{"F1", " "} + Type(amount) + Keys{"ENTER"} + Type(explanation) +
         Keys{"ENTER"};
}

// Pads a number's text to one 14-column print zone, as the queue's address line holds them.
std::string Zone(std::string_view number) {
  std::string text(number);
  text.resize(14, ' ');
  return text;
}

TEST(ShowAccountHistory, BalanceChangeWithAnExplanation) {
  NodeScreen s(ChangeTo("12.50", "Waived late fee"));
  NodeRecord five = s.Record(kNode5, "FIVE");
  five.balance = 10;
  s.Store(five);
  // With two 80-byte notes present, the new note is number 3 and is written from byte 160 on,
  // which gives the reference "ADJU!3".
  s.t.dir.Write("4F1A.TNX", std::string(160, 'n'));  // notes 1 and 2 exist
  s.Run();

  const NodeRecord stored = *s.Stored(kNode5);
  EXPECT_EQ(stored.balance, 12.5f);
  EXPECT_EQ(stored.history[99].reference, "ADJU!3      ");
  // 2.5 is the difference from 10 to 12.50; the queue carries the same amount as " 2.5 ".
  EXPECT_EQ(stored.history[99].amount, 2.5f);
  EXPECT_EQ(stored.history[99].date, (common::RecordDate{3, 7, 93}));
  EXPECT_EQ(stored.history[99].entry_type, 13);
  EXPECT_EQ(s.t.dir.Read("4F1A.TNX").substr(160), common::FixedText("Waived late fee", 80));
  // The whole queue file: four padded zones with the keyword ADJUST, then the date in mm-dd-yyyy,
  // then the amount, each line ending in CR LF.
  EXPECT_EQ(s.t.dir.Read("N4F1A.NPD"), Zone(" 2 ") + Zone(" 250 ") + Zone(" 5 ") + Zone(" 0 ") +
                                           "ADJUST\r\n03-07-1993\r\n 2.5 \r\n");
  // The window is drawn again with the new balance and the new entry.
  EXPECT_NE(s.Row(9).find("Current Account Balance: $12.50"), std::string::npos);
  // The redrawn first row shows the new entry, its description holding the note's text.
  EXPECT_EQ(s.t.state.screen.TextAt(11, 8, 65),
            "03/07/93 " + common::FixedText("Adjustment: Waived late fee", 47) + "    $2.50");
  EXPECT_EQ(s.Row(23), std::string(80, ' '));
}

TEST(ShowAccountHistory, BalanceChangeWithoutAnExplanation) {
  NodeScreen s(ChangeTo("12.50", ""));
  NodeRecord five = s.Record(kNode5, "FIVE");
  five.balance = 10;
  s.Store(five);
  s.Run();
  const NodeRecord stored = *s.Stored(kNode5);
  EXPECT_EQ(stored.balance, 12.5f);
  EXPECT_EQ(stored.history[99].reference, "ADJU        ");
  // With an empty explanation no note is planned, so no note file is made and the reference stays
  // plain.
  EXPECT_FALSE(s.t.dir.Exists("4F1A.TNX"));
  auto entries = testing::ReadPendingQueue(s.t.dir.prefix(), {2, 250});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].keyword, "ADJUST");
  EXPECT_EQ(entries[0].number_text, " 2.5 ");
  EXPECT_NE(s.Row(11).find("Adjustment by accountant"), std::string::npos);
}

TEST(ShowAccountHistory, ADifferenceInWholeCents) {
  NodeScreen s(ChangeTo("-4.95", ""));
  NodeRecord five = s.Record(kNode5, "FIVE");
  five.balance = -25;
  s.Store(five);
  s.Run();
  const NodeRecord stored = *s.Stored(kNode5);
  EXPECT_EQ(stored.balance, -4.95f);
  // -25 to -4.95 is 2005 cents, so both the stored amount and the queue text must show 20.05
  // exactly.
  EXPECT_EQ(stored.history[99].amount, 20.05f);
  EXPECT_EQ(testing::ReadPendingQueue(s.t.dir.prefix(), {2, 250})[0].number_text, " 20.05 ");
}

TEST(ShowAccountHistory, WhatChangesNothing) {
  // ENTER on the offered 123456.78 changes nothing even though that amount cannot be typed.
  // "10.00" over 10 is a zero difference. Two BACKSPACEs empty the offered "10".
  struct Case {
    const char* what;
    float balance;
    Keys keys;
  } cases[] = {
      {"ENTER without typing", 123456.78f, Keys{"ENTER"}},
      {"the same balance again", 10, Type("10.00") + Keys{"ENTER"}},
      {"ESC after typing", 10, Type("12") + Keys{"ESC"}},
      {"an empty text", 10, Keys{"BACKSPACE", "BACKSPACE", "ENTER"}},
      {"not a number", 10, Type("12.505") + Keys{"ENTER"}},
  };
  for (const Case& c : cases) {
    NodeScreen s(LookUp("2:250/5") + Keys{"F1", " "} + c.keys);
    NodeRecord five = s.Record(kNode5, "FIVE");
    five.balance = c.balance;
    s.Store(five);
    // The node file's bytes before the run, kept to show that the run wrote nothing to it.
    const std::string before = s.t.dir.Read("N4F1A.NOD");
    EXPECT_FALSE(s.Run()) << c.what;  // still in the window
    EXPECT_EQ(s.t.dir.Read("N4F1A.NOD"), before) << c.what;
    EXPECT_FALSE(s.t.dir.Exists("N4F1A.NPD")) << c.what;
    EXPECT_FALSE(s.t.dir.Exists("4F1A.TNX")) << c.what;
    EXPECT_NE(s.Row(9).find("Current Account Balance"), std::string::npos) << c.what;
  }
}

TEST(ShowAccountHistory, EscWithoutTypingClosesTheWindow) {
  // SPACE then ESC with nothing typed closes the window and puts the form back.
  NodeScreen s(LookUp("2:250/5") + Keys{"F1", " ", "ESC"});
  s.Store(s.Record(kNode5, "FIVE"));
  s.Run();
  EXPECT_EQ(s.Row(9).find("Current Account Balance"), std::string::npos);
  EXPECT_NE(s.Row(4).find("Node Address:"), std::string::npos);
  EXPECT_TRUE(s.t.state.last_key.empty());
}

TEST(ShowAccountHistory, SpaceOnANodeWithoutSysopOnlySaysSo) {
  // No record is stored for 2:250/6 before the run, and none may be stored after it.
  NodeScreen s(LookUp("2:250/6") + Keys{"F1", " "});
  s.Run();
  EXPECT_NE(s.Row(25).find("sysop name"), std::string::npos);
  EXPECT_FALSE(s.t.dir.Exists("N4F1A.NPD"));
  EXPECT_FALSE(s.Stored({2, 250, 6, 0}));
}

TEST(ShowAccountHistory, EntriesAndTheirDescriptions) {
  NodeScreen s(LookUp("2:250/5") + Keys{"F1"});
  NodeRecord five = s.Record(kNode5, "FIVE");
  // Three entries fill 98 to 100, so the window opens at 98: rows 11 to 13 show them and row 14 is
  // blanked.
  PushHistoryEntry(five, "ALT12", 1.5f, "03-05-2004");
  PushHistoryEntry(five, "ADJU!0", -2, "03-05-2004");
  PushHistoryEntry(five, "RB1234", -123456.7f, "03-05-2004");
  s.Store(five);
  s.Run();
  const platform::Screen& screen = s.t.state.screen;
  EXPECT_EQ(
      screen.TextAt(11, 8, 65),
      "03/05/04 " + common::FixedText("Credit for echo, charged to node 250/12", 47) + "    $1.50");
  EXPECT_EQ(screen.TextAt(12, 8, 65),
            "03/05/04 " + common::FixedText("Adjustment: ", 47) + "   -$2.00");
  EXPECT_NE(screen.TextAt(13, 8, 65).find("Check #1234 returned"), std::string::npos);
  EXPECT_NE(screen.TextAt(13, 8, 66).find("-$123456."), std::string::npos);
  EXPECT_EQ(screen.TextAt(14, 8, 66), std::string(66, ' '));
  // Drawing "ADJU!0" creates no note file.
  EXPECT_FALSE(s.t.dir.Exists("4F1A.TNX"));
  EXPECT_EQ(screen.CellAt(11, 8).background, 1);
  EXPECT_EQ(screen.CellAt(11, 8).foreground, 15);
}

// The store reads the record again: what another writer added since the lookup stays.
TEST(SaveNodeForm, KeepsWhatAnotherWriterAddedSinceTheLookup) {
  NodeScreen s({});
  NodeRecord five = s.Record(kNode5, "FIVE");
  five.balance = 10;
  s.Store(five);
  NodeEntryScreen screen(s.t.state);
  StartNodeForm(screen);
  common::SetFieldValue(s.t.state.page_buffer, kAddressField, "2:250/5");
  ASSERT_TRUE(LookUpNodeAddress(screen));
  common::SetFieldValue(s.t.state.page_buffer, kContactField3, "HELSINKI");

  // The companion processor posts an echo charge meanwhile.
  NodeRecord other = *s.Stored(kNode5);
  other.balance = 7;
  PushHistoryEntry(other, "ECHO", -3, "03-06-1993");
  // A copy of the state writes the changed record, as a second program would between the lookup
  // and the store.
  BillingState writer = s.t.state;
  writer.node_work_record = other;
  WriteNodeRecord(writer, WriteMode::kAddOrReplace);

  EXPECT_EQ(SaveNodeForm(screen), SaveResult::kStored);
  const NodeRecord stored = *s.Stored(kNode5);
  EXPECT_EQ(stored.balance, 7.0f);
  EXPECT_EQ(common::TrimText(stored.history[99].reference), "ECHO");
  EXPECT_EQ(common::TrimText(stored.contact_field3), "HELSINKI");
  EXPECT_EQ(s.t.state.node_work_record, stored);
}

TEST(ShowAccountHistory, ARefusedBalanceSaysWhyAndWritesNothing) {
  // The first four cases are refused as typed amounts. The last two are refused as differences:
  // from -50000 to 60000 the difference is 110000.00.
  struct Case {
    const char* what;
    float balance;
    const char* typed;
    const char* message;
  } cases[] = {
      {"nine digits", 10, "999999999", "at most two decimals (99999.99 at most)"},
      {"an exponent", 10, "1E+09", "at most two decimals (99999.99 at most)"},
      {"above 99999.99", 10, "100000", "at most two decimals (99999.99 at most)"},
      {"three decimals", 10, "12.505", "at most two decimals (99999.99 at most)"},
      {"a change above 99999.99", -50000, "60000", "at most 99999.99 at a time"},
      {"a change below -99999.99", 50000, "-60000", "at most 99999.99 at a time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeScreen s(LookUp("2:250/5") + Keys{"F1", " "} + Type(c.typed) + Keys{"ENTER"});
    NodeRecord five = s.Record(kNode5, "FIVE");
    five.balance = c.balance;
    s.Store(five);
    const std::string before = s.t.dir.Read("N4F1A.NOD");
    EXPECT_FALSE(s.Run());  // still in the window
    EXPECT_NE(s.Row(25).find(c.message), std::string::npos) << s.Row(25);
    EXPECT_EQ(s.t.dir.Read("N4F1A.NOD"), before);
    EXPECT_FALSE(s.t.dir.Exists("N4F1A.NPD"));
    EXPECT_FALSE(s.t.dir.Exists("4F1A.TNX"));
  }
}

// A balance that is NaN, infinite or beyond any amount (a damaged record) cannot be changed by a
// difference: SPACE stops with a failure naming the node file and the node, and writes nothing.
TEST(ShowAccountHistory, ADamagedBalanceIsAFailureNamingTheNode) {
  // Each damaged value is written into the node file's bytes before the change is tried on that
  // node.
  for (const testing_support::DamagedAmount& c : testing_support::DamagedAmounts()) {
    SCOPED_TRACE(c.text);
    NodeScreen s(LookUp("2:250/5") + Keys{"F1", " "} + Type("12.50") + Keys{"ENTER"});
    s.Store(s.Record(kNode5, "FIVE"));
    const std::string nodes =
        testing_support::WithSingleAt(s.t.dir.Read("N4F1A.NOD"), 153, c.value);
    s.t.dir.Write("N4F1A.NOD", nodes);
    try {
      s.Run();
      // Reached only when Run returns without throwing.
      ADD_FAILURE() << "the balance was changed";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.code(), platform::kOverflow);
      EXPECT_EQ(failure.Subject(), s.t.dir.File("N4F1A.NOD") +
                                       ": the balance of 2:250/5.0 is damaged (" + c.text + ")");
    }
    // The node file keeps the damaged bytes, and no queue, note or posting file appears.
    EXPECT_EQ(s.t.dir.Read("N4F1A.NOD"), nodes);
    EXPECT_FALSE(s.t.dir.Exists("N4F1A.NPD"));
    EXPECT_FALSE(s.t.dir.Exists("4F1A.TNX"));
    EXPECT_FALSE(s.t.dir.Exists(kPostingFileName));
  }
}

TEST(ShowAccountHistory, AChangeOfTheWholeRangeQueuesNoExponent) {
  NodeScreen s(ChangeTo("-99999.99", ""));
  NodeRecord five = s.Record(kNode5, "FIVE");
  five.balance = 0;
  s.Store(five);
  s.Run();
  EXPECT_EQ(s.Stored(kNode5)->balance, -99999.99f);
  // A negative amount takes the sign position instead of the leading blank, and the largest
  // difference still prints as plain digits.
  EXPECT_EQ(testing::ReadPendingQueue(s.t.dir.prefix(), {2, 250})[0].number_text, "-99999.99 ");
}

// How many ADJUST entries a queue's text holds.
int AdjustEntries(const std::string& text) {
  int found = 0;
  // Searches again from one past each match, so every ADJUST keyword line is counted once.
  for (size_t at = text.find("ADJUST\r\n"); at != std::string::npos;
       at = text.find("ADJUST\r\n", at + 1)) {
    ++found;
  }
  return found;
}

// A balance change is one money step: the note, the record with its history entry and the queue
// entry. Stopped, failed or torn at any file operation, then started again, it is all there or
// none of it; and when the companion processor empties the queue before the next start, the
// entry reaches it at most once, and is named for the operator when the program cannot tell.
TEST(ShowAccountHistory, AChangeStoppedAtAnyStepIsAllThereOrNoneAfterTheNextStart) {
  auto start = [](NodeScreen& s) {
    NodeRecord five = s.Record(kNode5, "FIVE");
    five.balance = 10;
    s.Store(five);
    // An earlier line in the queue lets the check see the ADJUST entry appended after it with
    // nothing lost.
    s.t.dir.Write("N4F1A.NPD", "an earlier entry\r\n");
  };
  std::optional<NodeScreen> s;
  auto setup = [&] {
    s.emplace(ChangeTo("12.50", "Waived"));
    start(*s);
  };
  auto run = [&] { s->Run(); };
  // A run with no fault gives the node file that every completed faulted run must match.
  setup();
  run();
  const std::string reference_node = s->t.dir.Read("N4F1A.NOD");
  ASSERT_EQ(s->Stored(kNode5)->balance, 12.5f);
  int completed = 0, untouched = 0, named = 0;
  // In the second pass the check empties the queue before the replay, taking its text as the
  // companion processor would.
  for (bool emptied : {false, true}) {
    const int64_t total =
        testing_support::SweepFileFaults(setup, run, [&](const testing_support::FaultedRun&) {
          SCOPED_TRACE(emptied ? "queue emptied" : "queue kept");
          // Judged on the files the faulted run left, before anything else touches them.
          const bool left = s->t.dir.Exists(kPostingFileName);
          std::string taken;
          if (emptied) {
            taken = s->t.dir.Read("N4F1A.NPD");
            s->t.dir.Write("N4F1A.NPD", "");
          }
          // The replay plays the next start's part. Its left_to_check lists what it could not
          // decide.
          const PostingReplay replay = ReplayPostingFile(s->t.dir.prefix());
          const NodeRecord stored = *s->Stored(kNode5);
          const int entries = AdjustEntries(taken) + AdjustEntries(s->t.dir.Read("N4F1A.NPD"));
          // A run that leaves no posting file must have changed none of the files checked here.
          if (!left) {
            ++untouched;
            EXPECT_EQ(stored.balance, 10.0f);
            EXPECT_EQ(stored.history[99].entry_type, 0);
            EXPECT_FALSE(s->t.dir.Exists("4F1A.TNX"));
            EXPECT_EQ(entries, 0);
            return;
          }
          ++completed;
          EXPECT_EQ(s->t.dir.Read("N4F1A.NOD"), reference_node);
          EXPECT_EQ(s->t.dir.Read("4F1A.TNX"), common::FixedText("Waived", 80));
          EXPECT_TRUE(replay.left_to_check.nodes.empty());
          // With the queue kept, the replay appends the entry exactly once after the earlier line.
          if (!emptied) {
            EXPECT_EQ(s->t.dir.Read("N4F1A.NPD"), "an earlier entry\r\n" + Zone(" 2 ") +
                                                      Zone(" 250 ") + Zone(" 5 ") + Zone(" 0 ") +
                                                      "ADJUST\r\n03-07-1993\r\n 2.5 \r\n");
            EXPECT_TRUE(replay.left_to_check.empty());
            return;
          }
          EXPECT_LE(entries, 1);
          // With the queue emptied, the entry must appear exactly once in the taken text or the
          // queue, unless the replay names it to be checked by hand.
          if (replay.left_to_check.queue_entries.empty()) {
            EXPECT_EQ(entries, 1);
          } else {
            ++named;
            EXPECT_EQ(replay.left_to_check.queue_entries,
                      std::vector<std::string>{
                          "N4F1A.NPD: ADJUST entry of 2:250/5.0, balance change of $2.50"});
          }
        });
    EXPECT_GT(total, 8);
  }
  // Both outcomes must come up more than eight times over the two passes, and at least one doubt
  // must be named, so each branch of the check is exercised.
  EXPECT_GT(completed, 8);
  EXPECT_GT(untouched, 8);
  EXPECT_GT(named, 0);
}

// As it was found: the program killed at each file operation of a balance change (the fault
// seam's stop, which ends the run there as a kill would, or a torn write), on a net whose queue
// was absent or empty before it, as it is after each run of the companion processor; the
// processor then takes the queue (empties or removes it) before the next start. The ADJUST entry
// reaches it once at most, and whenever the start cannot tell whether it did, the start's box
// and the log name it.
TEST(ShowAccountHistory, AQueueTakenAfterAKillNeverGetsTheEntryTwiceAndEveryDoubtIsNamed) {
  const std::string check = "N4F1A.NPD: ADJUST entry of 2:250/5.0, balance change of $2.50";
  auto queue_text = [](const NodeScreen& screen) {
    return screen.t.dir.Exists("N4F1A.NPD") ? screen.t.dir.Read("N4F1A.NPD") : std::string();
  };
  // All four combinations: the queue absent or empty before the run, and removed or emptied after
  // it.
  for (const bool absent_before : {true, false}) {
    for (const bool removed : {true, false}) {
      SCOPED_TRACE(std::string(absent_before ? "no queue" : "an empty queue") + " before, " +
                   (removed ? "removed" : "emptied") + " after the kill");
      std::optional<NodeScreen> s;
      int named = 0;
      int made_at_the_start = 0;
      testing_support::SweepFileFaults(
          [&] {
            s.emplace(ChangeTo("12.50", "Waived"));
            NodeRecord five = s->Record(kNode5, "FIVE");
            five.balance = 10;
            s->Store(five);
            if (!absent_before) s->t.dir.Write("N4F1A.NPD", "");
          },
          [&] { s->Run(); },
          [&](const testing_support::FaultedRun&) {
            const bool left = s->t.dir.Exists(kPostingFileName);
            // Taken before the queue is removed or emptied, so an entry written by the faulted run
            // still counts.
            const std::string taken = queue_text(*s);
            if (removed) {
              ::unlink(s->t.dir.File("N4F1A.NPD").c_str());
            } else if (s->t.dir.Exists("N4F1A.NPD")) {
              s->t.dir.Write("N4F1A.NPD", "");
            }
            // The next start, at the screen: a box, if any, waits for its key.
            platform::ScriptConsole console;
            s->t.state.console = &console;
            testing_support::RunToKeyWait([&] { RunTallyman(s->t.state); });
            const std::string after = queue_text(*s);
            const int entries = AdjustEntries(taken) + AdjustEntries(after);
            // Whether the start logged the ADJUST entry to be checked by hand.
            const bool in_log =
                s->t.dir.Read(common::kLogFileName).find("Check by hand: " + check) !=
                std::string::npos;
            EXPECT_LE(entries, 1);
            if (!left) {
              EXPECT_EQ(entries, 0);
              EXPECT_FALSE(in_log);
              EXPECT_EQ(s->Stored(kNode5)->balance, 10.0f);
              return;
            }
            EXPECT_EQ(s->Stored(kNode5)->balance, 12.5f);
            // A named doubt must also appear in the start's box on the screen.
            if (in_log) {
              ++named;
              EXPECT_NE(s->t.state.screen.Dump().find("N4F1A.NPD: ADJUST entry of 2:250/5.0"),
                        std::string::npos);
            } else {
              // When no doubt is named, the entry must have reached the queue exactly once, either
              // in the taken text or written at the start.
              EXPECT_EQ(entries, 1);
              if (AdjustEntries(after) == 1) ++made_at_the_start;
            }
          });
      // Each combination must produce at least one named doubt and at least one entry written by
      // the start itself.
      EXPECT_GT(named, 0);
      EXPECT_GT(made_at_the_start, 0);
    }
  }
}

}  // namespace
}  // namespace billing
