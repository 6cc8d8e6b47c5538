/*
 * Tests drive EditNodeEntry through NodeScreen with a scripted key sequence built by joining
 * LookUp, Type and Keys with +. Records are stored or reference lines appended before Run. The
 * tests then check stored records, reference list lines, field texts, form choices and screen
 * rows. Golden tests compare the whole screen after the scripted keys with stored screen files.
 * One test sweeps file faults over every file step of adding and deleting a node.
 */
#include "billing/node_entry/node_entry_screen.h"

#include <gtest/gtest.h>

#include <optional>

#include "billing/node_database/account_history.h"
#include "billing/node_database/reference_list.h"
#include "billing/node_entry/node_form.h"
#include "billing/node_entry/node_screen_testing.h"
#include "common/values/value_routines.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using common::NodeAddress;
using common::NodeRecord;
using testing::Keys;
using testing::operator+;
using testing::LookUp;
using testing::NodeScreen;
using testing::Type;

// The node most tests store beforehand, usually with sysop "FIVE".
constexpr NodeAddress kNode5{2, 250, 5, 0};

// A new point gets itself as contact address and its node, point 0, as echo feed address.
TEST(EditNodeEntry, NewPointGetsItsBossAsEchoFeedAndItselfAsBillToAddress) {
  NodeScreen s(LookUp("2:250/5.3") + Type("BOB") + Keys{"ENTER", "ESC"});
  EXPECT_TRUE(s.Run());
  std::optional<NodeRecord> point = s.Stored({2, 250, 5, 3});
  ASSERT_TRUE(point);
  EXPECT_EQ(common::TrimText(point->sysop_name), "BOB");
  EXPECT_EQ(point->contact_address, (NodeAddress{2, 250, 5, 3}));
  EXPECT_EQ(point->echo_feed_address, (NodeAddress{2, 250, 5, 0}));
  EXPECT_EQ(point->alternate_address, common::kNoAddress);
  // The new node's defaults: Billable, 5.00, 3 months, the 15th, even share, today.
  EXPECT_EQ(point->billing_status, 2);
  EXPECT_EQ(point->periodic_charge, 5.0f);
  EXPECT_EQ(point->billing_period, 3);
  EXPECT_EQ(point->billing_day, 15);
  // The new record is billed on the 15th of the current month; the record without a creation date
  // tested below gets the month before.
  EXPECT_EQ(point->billing_date, (common::RecordDate{3, 15, 93}));
  EXPECT_EQ(point->created_date, (common::RecordDate{3, 7, 93}));
  EXPECT_EQ(point->cost_basis, 2);
  EXPECT_EQ(point->membership_status, 2);
  EXPECT_EQ(point->system_state, 1);
  // The reference list holds exactly the new point's line.
  EXPECT_EQ(s.References(), (std::vector<std::string>{ReferenceListLine(*point)}));

  // On a fresh screen a new node gets itself as contact address but, unlike a point, no echo feed
  // address.
  NodeScreen node(LookUp("2:250/5"));
  node.Run();
  EXPECT_EQ(node.Field(kAddressField), "2:250/5.0");
  EXPECT_EQ(node.Field(kContactAddressField), "2:250/5.0");
  EXPECT_EQ(node.Field(kEchoFeedAddressField), "");
}

TEST(EditNodeEntry, ANewNodeAfterAnotherStartsWithNothingOfIt) {
  NodeScreen s(LookUp("2:250/7") + Keys{"HOME"} + LookUp("2:250/8") + Type("ANN") +
               Keys{"ENTER", "ESC"});
  // Node 7 carries a balance, a history entry and status 3 before the run; none of this may carry
  // over into node 8.
  NodeRecord seven = s.Record({2, 250, 7, 0}, "SEVEN");
  seven.balance = 55;
  PushHistoryEntry(seven, "CASH", 55, "03-01-1993");
  seven.billing_status = 3;
  s.Store(seven);
  EXPECT_TRUE(s.Run());
  std::optional<NodeRecord> eight = s.Stored({2, 250, 8, 0});
  ASSERT_TRUE(eight);
  EXPECT_EQ(eight->balance, 0.0f);
  EXPECT_EQ(eight->history[99], common::EmptyHistoryEntry());
  EXPECT_EQ(eight->billing_status, 2);
  EXPECT_EQ(eight->deleted_flag, 0);
  // Node 7 was stored again on the way, unchanged.
  EXPECT_EQ(s.Stored({2, 250, 7, 0})->balance, 55.0f);
}

// The sysop field is left empty and only the system name is typed; neither a record nor a
// reference list file is written.
TEST(EditNodeEntry, ANodeWithoutSysopIsNeverStored) {
  NodeScreen s(LookUp("2:250/9") + Keys{"ENTER"} + Type("A SYSTEM NAME") + Keys{"ENTER", "ESC"});
  EXPECT_TRUE(s.Run());
  EXPECT_FALSE(s.Stored({2, 250, 9, 0}));
  EXPECT_FALSE(s.t.dir.Exists("N4F1A.REF"));
}

TEST(EditNodeEntry, TypingTheAddressShownLooksNothingUp) {
  NodeScreen s(LookUp("2:250/5") + Keys{"HOME"} + LookUp("2:250/5.0"));
  s.Store(s.Record(kNode5, "FIVE"));
  s.Run();
  // Only the stored node; the unchanged text stored nothing and read nothing again.
  EXPECT_EQ(s.t.dir.Size("N4F1A.NOD"), common::kNodeRecordSize);
  EXPECT_EQ(s.Field(kSysopNameField), "FIVE");
}

// Cases are a cleared field (12 backspaces), plain text, a bad point, a negative number, node
// 40000, zone 0 and a fractional zone. Each must leave the field, current net, work record and
// current field as they were.
TEST(EditNodeEntry, RefusedAddressesChangeNothing) {
  for (const Keys& typed : {Keys(12, "BACKSPACE"), Type("N/A"), Type("2:250/5.x"), Type("-1"),
                            Type("2:250/40000"), Type("0:250/5"), Type("2.5:250/5")}) {
    NodeScreen s(LookUp("2:250/5") + Keys{"HOME"} + typed + Keys{"ENTER"});
    s.Store(s.Record(kNode5, "FIVE"));
    s.Run();
    EXPECT_EQ(s.Field(kAddressField), "2:250/5.0");
    EXPECT_EQ(s.Field(kSysopNameField), "FIVE");
    EXPECT_EQ(s.t.state.current_net, (common::ZoneNet{2, 250}));
    EXPECT_EQ(s.t.state.node_work_record.address, kNode5);
    EXPECT_EQ(s.t.state.page_buffer.current_field, kAddressField);
    // The key count tells the failing case apart.
    EXPECT_NE(s.Row(24).find("is no node address"), std::string::npos) << typed.size();
  }
}

// Real nodelists hold nodes above 9,999, which the node database has no slot for: the refusal
// says so instead of calling the text no node address.
TEST(EditNodeEntry, ANodeAbove9999IsRefusedForWhatTheDatabaseHolds) {
  // Covers a full address, another zone's node and a bare node number.
  for (const char* typed : {"2:5020/10000", "1:134/13401", "13401"}) {
    NodeScreen s(LookUp("2:250/5") + Keys{"HOME"} + Type(typed) + Keys{"ENTER"});
    s.Store(s.Record(kNode5, "FIVE"));
    s.Run();
    EXPECT_EQ(s.Field(kAddressField), "2:250/5.0") << typed;
    EXPECT_EQ(s.t.state.current_net, (common::ZoneNet{2, 250})) << typed;
    // The message quotes the text exactly as typed.
    EXPECT_EQ(common::TrimText(s.Row(24)),
              std::string("\"") + typed + "\": The database holds node numbers up to 9,999");
  }
}

TEST(EditNodeEntry, APointOfTheNodeShownByItsNumberAlone) {
  // ".3" typed alone means point 3 of the node shown, 2:250/5.
  NodeScreen s(LookUp("2:250/5") + Keys{"HOME"} + LookUp(".3"));
  s.Store(s.Record(kNode5, "FIVE"));
  s.Run();
  EXPECT_EQ(s.Field(kAddressField), "2:250/5.3");
  EXPECT_EQ(s.t.state.node_work_record.address, (NodeAddress{2, 250, 5, 3}));
}

TEST(EditNodeEntry, AnotherNetBecomesTheCurrentNet) {
  NodeScreen s(LookUp("1:105/42"));
  s.Run();
  EXPECT_EQ(s.t.state.current_net, (common::ZoneNet{1, 105}));
  // The configuration record key is the new net's address with node and point 0.
  EXPECT_EQ(s.t.state.config_buffer.key, (NodeAddress{1, 105, 0, 0}));
  EXPECT_NE(s.Row(2).find("1:105"), std::string::npos);
}

// Each stored value the form has no choice for is shown as a fixed choice; for example
// billing_period 4 shows as choice 1.
TEST(EditNodeEntry, StoredValuesAndChoicesTheFormDoesNotOffer) {
  NodeScreen s(LookUp("2:250/5"));
  NodeRecord five = s.Record(kNode5, "FIVE");
  five.billing_period = 4;  // no choice of the form: shown as 1 month
  five.billing_status = 0;
  five.system_state = 7;
  five.membership_status = 0;
  five.cost_basis = 0;
  five.fixed_fee_flag = 9;
  s.Store(five);
  s.Run();
  EXPECT_EQ(s.Choice(kBillingPeriodField), 1);
  EXPECT_EQ(s.Choice(kBillingStatusField), 2);
  EXPECT_EQ(s.Choice(kSystemStateField), 1);
  EXPECT_EQ(s.Choice(kMembershipField), 2);
  EXPECT_EQ(s.Choice(kCostBasisField), 2);
  EXPECT_EQ(s.Choice(kFixedFeeFlagField), 2);
}

TEST(EditNodeEntry, BillingPeriodFourIsStoredBackAsOneMonth) {
  // ESC with no edits still stores the record, converting period 4 to 1.
  NodeScreen s(LookUp("2:250/5") + Keys{"ESC"});
  NodeRecord five = s.Record(kNode5, "FIVE");
  five.billing_period = 4;
  s.Store(five);
  EXPECT_TRUE(s.Run());
  EXPECT_EQ(s.Stored(kNode5)->billing_period, 1);
}

// The created date becomes today and the billing date the 15th of the month before. January 1994
// wraps to December 1993, and January 2000 to December of year 99 in two-digit years.
TEST(EditNodeEntry, ARecordWithoutCreationDateGetsTodayAndTheMonthBefore) {
  struct Case {
    const char* today;
    common::RecordDate created, billing;
  } cases[] = {
      {"03-07-1993", {3, 7, 93}, {2, 15, 93}},
      {"01-20-1994", {1, 20, 94}, {12, 15, 93}},
      {"01-20-2000", {1, 20, 0}, {12, 15, 99}},
  };
  for (const Case& c : cases) {
    NodeScreen s(LookUp("2:250/5") + Keys{"ESC"});
    s.t.clock.Set(c.today, "10:00:00");
    NodeRecord five = s.Record(kNode5, "FIVE");
    five.created_date = common::RecordDate{};
    five.billing_date = common::RecordDate{6, 1, 90};
    s.Store(five);
    EXPECT_TRUE(s.Run());
    EXPECT_EQ(s.Stored(kNode5)->created_date, c.created) << c.today;
    EXPECT_EQ(s.Stored(kNode5)->billing_date, c.billing) << c.today;
  }
}

TEST(EditNodeEntry, AnAddressFieldThatIsNoAddressStopsTheSave) {
  // Field 14 is reached from field 2 by ENTER through 16, 3, 4, 5, 6, 7, 8.
  NodeScreen s(LookUp("2:250/5") + Keys(8, "ENTER") + Type("SOMEWHERE") + Keys{"ENTER", "ESC"});
  s.Store(s.Record(kNode5, "FIVE"));
  // The save stops: the cursor sits on the contact address field, the message names it and the
  // stored contact address is unchanged.
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.t.state.page_buffer.current_field, kContactAddressField);
  EXPECT_NE(s.Row(24).find("Bill To Address"), std::string::npos);
  EXPECT_EQ(s.Stored(kNode5)->contact_address, kNode5);
}

// Points 10 and 12 have addresses that begin with the same text as point 1; deleting point 1 must
// keep both lines.
TEST(EditNodeEntry, DeletingAPointKeepsTheLinesOfItsNeighbours) {
  NodeScreen s(LookUp("2:250/5.1") + Keys{"F3", "Y", "ESC"});
  for (int16_t point : {int16_t{1}, int16_t{10}, int16_t{12}})
    s.Store(s.Record({2, 250, 5, point}, "P"));
  EXPECT_TRUE(s.Run());
  EXPECT_FALSE(s.Stored({2, 250, 5, 1}));
  ASSERT_EQ(s.References().size(), 2u);
  EXPECT_TRUE(s.References()[0].starts_with("2:250/5.10 "));
  EXPECT_TRUE(s.References()[1].starts_with("2:250/5.12 "));
}

TEST(EditNodeEntry, DeletingANodeWithoutReferenceListLeavesAnEmptyOne) {
  NodeScreen s(LookUp("2:250/5") + Keys{"F3", "Y", "ESC"});
  // The record is written through a copy of the state, with no reference line, so the reference
  // list file starts absent.
  BillingState writer = s.t.state;
  writer.node_work_record = s.Record(kNode5, "FIVE");
  WriteNodeRecord(writer, WriteMode::kAddOrReplace);
  EXPECT_TRUE(s.Run());
  EXPECT_FALSE(s.Stored(kNode5));
  // After the deletion the reference list file exists and is empty.
  EXPECT_EQ(s.t.dir.Read("N4F1A.REF"), "");
}

TEST(EditNodeEntry, DeletingANodeWithoutSysopKeepsItsLine) {
  // A sysop name cleared on the form: the save writes nothing, so the line stays.
  NodeScreen s(LookUp("2:250/5") + Keys(12, "BACKSPACE") + Keys{"ENTER", "F3", "Y", "ESC"});
  s.Store(s.Record(kNode5, "FIVE"));
  EXPECT_TRUE(s.Run());
  // Both the record and its one line remain.
  EXPECT_TRUE(s.Stored(kNode5));
  EXPECT_EQ(s.References().size(), 1u);
}

// F4 to F12 are cleared by the screen loop. The node file must be byte for byte the same and the
// cursor stays on the sysop field.
TEST(EditNodeEntry, F4ToF12DoNothing) {
  NodeScreen s(LookUp("2:250/5") + Keys{"F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"});
  s.Store(s.Record(kNode5, "FIVE"));
  const std::string before = s.t.dir.Read("N4F1A.NOD");
  s.Run();
  EXPECT_EQ(s.Field(kSysopNameField), "FIVE");
  EXPECT_EQ(s.t.dir.Read("N4F1A.NOD"), before);
  EXPECT_EQ(s.t.state.page_buffer.current_field, kSysopNameField);
}

TEST(EditNodeEntry, NoOrEscapeToTheDeleteQuestionChangesNothing) {
  for (const char* answer : {"N", "n", "ESC"}) {
    // The "x" is ignored by the question's wait loop before the real answer arrives; "n" checks
    // the upper-casing.
    NodeScreen s(LookUp("2:250/5") + Keys{"F3", "x", answer});
    s.Store(s.Record(kNode5, "FIVE"));
    const std::string before = s.t.dir.Read("N4F1A.NOD") + s.t.dir.Read("N4F1A.REF");
    s.Run();
    EXPECT_EQ(s.t.dir.Read("N4F1A.NOD") + s.t.dir.Read("N4F1A.REF"), before) << answer;
    // The form starts over from the page as stored.
    EXPECT_EQ(s.Field(kAddressField), "") << answer;
    EXPECT_EQ(s.Field(kSysopNameField), "") << answer;
  }
}

// A left-over work record is present, but with no lookup made only the message appears. No box is
// drawn and no node file is written.
TEST(EditNodeEntry, F1AndF3BeforeALookupOnlyShowAMessage) {
  for (const char* key : {"F1", "F3"}) {
    NodeScreen s(Keys{key});
    s.t.state.node_work_record = s.Record(kNode5, "LEFT OVER");
    s.Run();
    EXPECT_NE(s.Row(24).find("Type the address of a node"), std::string::npos) << key;
    EXPECT_EQ(s.Row(9).find("Current Account Balance"), std::string::npos) << key;
    EXPECT_EQ(s.Row(9).find("DELETE NODE"), std::string::npos) << key;
    EXPECT_FALSE(s.t.dir.Exists("N4F1A.NOD")) << key;
  }
}

// Far more PAGEDOWN and DOWN keys than needed are sent, so the bar ends on the list's last line.
TEST(EditNodeEntry, TheNodeListOfA729NodeNetPicksItsLastNode) {
  Keys keys{"F2"};
  keys.insert(keys.end(), 110, "PAGEDOWN");
  keys.insert(keys.end(), 5, "DOWN");
  keys.push_back("ENTER");
  NodeScreen s(keys);
  for (int16_t node = 1; node <= 729; ++node) {
    NodeRecord record = s.Record({2, 250, node, 0}, "N" + std::to_string(node));
    // Only reference lines are written here, no node records.
    AppendReferenceLine(s.t.state, {2, 250}, record);
  }
  s.Run();
  EXPECT_EQ(s.Field(kAddressField), "2:250/729.0");
  EXPECT_EQ(s.t.state.node_work_record.address, (NodeAddress{2, 250, 729, 0}));
}

TEST(EditNodeEntry, TheNodeListStartsOnTheNodeShown) {
  NodeScreen s(LookUp("2:250/5.1") + Keys{"F2", "ENTER"});
  // The 2:250/5.10 line also contains "/5.1"; a plain text search could start the bar there.
  for (NodeAddress address : {NodeAddress{2, 250, 3, 0}, NodeAddress{2, 250, 5, 1},
                              NodeAddress{2, 250, 50, 0}, NodeAddress{2, 250, 5, 10}}) {
    s.Store(s.Record(address, "N" + common::FormatAddress(address)));
  }
  s.Run();
  // The bar started on 2:250/5.1, not on 2:250/5.10 whose line holds "/5.1" too, and ENTER
  // picked it again: nothing was looked up anew.
  EXPECT_EQ(s.Field(kAddressField), "2:250/5.1");
  EXPECT_EQ(s.Field(kSysopNameField), "N2:250/5.1");
}

// Adding a node writes its record, its index word and its reference list line; deleting one its
// record and index, then the reference list. Stopped or failed at any step, a live record is
// always found, and the list is whole and never loses the line of a node that is still live.
TEST(EditNodeEntry, AddingOrDeletingStoppedAtAnyStep) {
  // Adds a new node by typing a sysop and leaving with ESC.
  const Keys add = LookUp("2:250/6") + Type("SIX") + Keys{"ENTER", "ESC"};
  // Deletes point 5.1 of the stored points 1 and 10.
  const Keys remove = LookUp("2:250/5.1") + Keys{"F3", "Y", "ESC"};
  for (const Keys& keys : {add, remove}) {
    std::optional<NodeScreen> s;
    auto setup = [&] {
      s.emplace(keys);
      for (int16_t point : {int16_t{1}, int16_t{10}}) s->Store(s->Record({2, 250, 5, point}, "P"));
    };
    auto run = [&] { s->Run(); };
    // Holds whatever the fault left: every line is 71 characters long, point 10 stays stored and
    // listed, a stored point 1 is listed and a listed node 6 is stored.
    auto expect_whole = [&](bool torn) {
      std::vector<std::string> lines = s->References();
      // A torn append leaves the first half of its line at the end; the lines before it stay
      // whole.
      if (torn && !lines.empty() && lines.back().size() < 71) lines.pop_back();
      auto listed = [&lines](std::string_view address) {
        for (const std::string& line : lines) {
          if (line.size() == 71 && common::TrimText(line.substr(0, 20)) == address) return true;
        }
        return false;
      };
      for (const std::string& line : lines) EXPECT_EQ(line.size(), 71u);
      EXPECT_TRUE(s->Stored({2, 250, 5, 10}));
      EXPECT_TRUE(listed("2:250/5.10"));
      if (s->Stored({2, 250, 5, 1})) {
        EXPECT_TRUE(listed("2:250/5.1"));
      }
      if (listed("2:250/6.0")) {
        EXPECT_TRUE(s->Stored({2, 250, 6, 0}));
      }
    };
    setup();
    run();
    expect_whole(false);
    // Reruns setup and run with a fault injected at each file step, checking after each run; the
    // count of steps swept must be at least 2.
    const int64_t steps = testing_support::SweepFileFaults(
        setup, run, [&](const testing_support::FaultedRun& faulted) {
          expect_whole(faulted.fault == platform::FileFault::kTear);
        });
    EXPECT_GE(steps, 2);
  }
}

// A stored node with its values, every choice and the address fields on the form.
void StoreNodeFive(NodeScreen& s) {
  NodeRecord five = s.Record(kNode5, "JOHN SMITH");
  five.system_name = common::FixedText("THE FIVE BBS", 25);
  five.contact_field1 = common::FixedText("1 MAIN STREET", 30);
  five.contact_field3 = common::FixedText("SPRINGFIELD", 20);
  five.contact_field4 = common::FixedText("IL", 2);
  five.contact_field5 = common::FixedText("62701", 10);
  five.contact_field6 = common::FixedText("217-555-0100", 12);
  five.periodic_charge = 12.5f;
  five.billing_period = 6;
  five.billing_status = 4;
  five.alternate_address = NodeAddress{2, 251, 7, 0};
  five.echo_feed_address = NodeAddress{2, 250, 1, 0};
  five.balance = -25;
  PushHistoryEntry(five, "CASH", 25.5f, "03-01-1993");
  PushHistoryEntry(five, "ECHO", -10, "03-02-1993");
  PushHistoryEntry(five, "ADJU", -40.5f, "03-05-1993");
  s.Store(five);
  // Also stores the echo feed node 2:250/1.0 so the address on the form names a stored node.
  s.Store(s.Record({2, 250, 1, 0}, "HUB ONE"));
}

TEST(NodeEntryGolden, TheFormOfAStoredNode) {
  NodeScreen s(LookUp("2:250/5"));
  StoreNodeFive(s);
  // The golden compares both text and colours of the screen left after the scripted keys.
  EXPECT_TRUE(testing_support::RunToKeyWait([&] { EditNodeEntry(s.t.state); }));
  testing_support::ExpectScreenGolden(s.t.state.screen, "billing/node_entry/testdata/node_form",
                                      testing_support::GoldenPlanes::kTextAndColours);
}

TEST(NodeEntryGolden, ANodeAbove9999Refused) {
  NodeScreen s(LookUp("2:250/5") + Keys{"HOME"} + Type("2:5020/10000") + Keys{"ENTER"});
  StoreNodeFive(s);
  EXPECT_TRUE(testing_support::RunToKeyWait([&] { EditNodeEntry(s.t.state); }));
  testing_support::ExpectScreenGolden(s.t.state.screen,
                                      "billing/node_entry/testdata/node_above_9999");
}

TEST(NodeEntryGolden, TheAccountWindow) {
  NodeScreen s(LookUp("2:250/5") + Keys{"F1"});
  StoreNodeFive(s);
  testing_support::RunToKeyWait([&] { EditNodeEntry(s.t.state); });
  testing_support::ExpectScreenGolden(s.t.state.screen,
                                      "billing/node_entry/testdata/account_window");
}

TEST(NodeEntryGolden, TheNodeList) {
  NodeScreen s(LookUp("2:250/5") + Keys{"F2"});
  StoreNodeFive(s);
  testing_support::RunToKeyWait([&] { EditNodeEntry(s.t.state); });
  testing_support::ExpectScreenGolden(s.t.state.screen, "billing/node_entry/testdata/node_list");
}

// The delete box is compared with its colours, including the attribute-28 title.
TEST(NodeEntryGolden, TheDeleteQuestion) {
  NodeScreen s(LookUp("2:250/5") + Keys{"F3"});
  StoreNodeFive(s);
  testing_support::RunToKeyWait([&] { EditNodeEntry(s.t.state); });
  testing_support::ExpectScreenGolden(s.t.state.screen, "billing/node_entry/testdata/delete_node",
                                      testing_support::GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing
