// The F1 to F4 dialogs of the net settings.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "billing/settings/options/cost_information.h"
#include "billing/settings/options/echo_exclude_list.h"
#include "billing/settings/options/net_deletion.h"
#include "billing/settings/options/net_list.h"
#include "billing/settings/options/net_settings.h"
#include "billing/settings/options/options_test_support.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "testing/file_fault_sweep.h"

namespace billing {
namespace {

// Every exclude-list file the screen writes starts with this line; it is the entry the cursor
// starts on, and ENTER there adds a new tag.
constexpr char kCreateLine[] = "     <Create new echo-exclude>\r\n";

// A node file for zone:net holding the host record zone:net/0 named system_name.
void CompileHost(const OptionsState& t, int16_t zone, int16_t net, const char* system_name) {
  common::NodeRecord host;
  host.address = common::NodeAddress{zone, net, 0, 0};
  common::NodeDatabase database(t.state.data_dir, host.address.zone_net());
  host.system_name = common::FixedText(system_name, 25);
  // The host gets the database's next record number, and slot 0 is then set to it. The net list
  // names the net by this host: ListConfiguredNets below reads "Moscow Hub".
  const int64_t number = database.NextRecordNumber();
  database.WriteRecord(number, host, nullptr);
  database.SetSlot(0, number);
}

// ---- F1: the exclude list

TEST(EchoExcludeList, FirstEntryOnAnEmptyListWritesTheCreateLineAndTheTag) {
  // F1 opens the list from the net settings and ENTER on the create line opens the prompt. The tag
  // is typed in lower case and stored upper-cased. One ESC leaves the list and the other leaves
  // the settings, and keys_left shows that every key was read.
  OptionsState t(Keys({{"F1", "ENTER"}, Typed("boats_sale"), {"ENTER", "ESC", "ESC"}}));
  t.SetDefaultNet({2, 250});
  ASSERT_TRUE(t.Run(EditNetSettings));
  EXPECT_EQ(t.dir.Read("N4F1A.ESK"), std::string(kCreateLine) + "BOATS_SALE\r\n");
  EXPECT_EQ(t.console.keys_left(), 0u);
}

TEST(EchoExcludeList, AbsentFileIsCreatedEmptyAndEscWritesTheCreateLine) {
  // Leaving at once still creates the file, but empty: the create line is not written when nothing
  // was added.
  OptionsState t({"ESC"});
  t.SetDefaultNet({2, 250});
  EXPECT_TRUE(t.Run(EditEchoExcludeList));
  EXPECT_EQ(t.dir.Read("N4F1A.ESK"), "");

  // This second state only looks at the screen. Run returns false because the script ends at the
  // list's key wait, which leaves the list on display.
  OptionsState shown({"F1"});
  shown.SetDefaultNet({2, 250});
  EXPECT_FALSE(shown.Run(EditNetSettings));
  EXPECT_TRUE(shown.Shows("EXCLUDE ECHOS FROM BILLING"));
  EXPECT_EQ(shown.state.screen.TextAt(9, 22, 30), "     <Create new echo-exclude>");
  EXPECT_EQ(shown.Row(24), std::string(80, ' '));
}

TEST(EchoExcludeList, DeletesAnyEntryButTheFirst) {
  const std::string file = std::string(kCreateLine) + "FIRST\r\nSECOND\r\n";
  // DOWN and D delete FIRST. UP returns to the create line, where D has no effect.
  OptionsState t({"DOWN", "D", "UP", "D", "ESC"});
  t.SetDefaultNet({2, 250});
  t.dir.Write("N4F1A.ESK", file);
  ASSERT_TRUE(t.Run(EditEchoExcludeList));
  EXPECT_EQ(t.dir.Read("N4F1A.ESK"), std::string(kCreateLine) + "SECOND\r\n");
}

TEST(EchoExcludeList, EditsAnEntryInPlaceAndEscOnThePromptKeepsIt) {
  const std::string file = std::string(kCreateLine) + "FIRST\r\n";
  // The second ENTER opens the prompt again; x and then ESC abandon it, so the entry written the
  // first time must stay.
  OptionsState t(
      Keys({{"DOWN", "ENTER"}, Typed("renamed"), {"ENTER", "DOWN", "ENTER", "x", "ESC", "ESC"}}));
  t.SetDefaultNet({2, 250});
  t.dir.Write("N4F1A.ESK", file);
  ASSERT_TRUE(t.Run(EditEchoExcludeList));
  EXPECT_EQ(t.dir.Read("N4F1A.ESK"), std::string(kCreateLine) + "RENAMED\r\n");
}

TEST(EchoExcludeList, AFullListSaysSo) {
  std::string file = kCreateLine;
  // Counting the create line, this makes 300 lines (299 echoes), the most the list takes.
  for (int i = 2; i <= 300; ++i) file += "ECHO" + std::to_string(i) + "\r\n";
  OptionsState t(Keys({{"ENTER"}, Typed("one_more"), {"ENTER"}}));
  t.SetDefaultNet({2, 250});
  t.dir.Write("N4F1A.ESK", file);
  // Run returns false because the script ends at the message's key wait, after the refused entry.
  EXPECT_FALSE(t.Run(EditEchoExcludeList));
  EXPECT_TRUE(t.Shows("The exclude list is full"));
  t.console.AddKeys({"x"});
  EXPECT_FALSE(t.Run(EditEchoExcludeList));
  // Neither the refused entry nor the interrupted runs changed a byte of the file.
  EXPECT_EQ(t.dir.Read("N4F1A.ESK"), file);
}

TEST(EchoExcludeList, LinesPastTheListAreWrittenBack) {
  std::string head = kCreateLine;
  // The list is filled, and two more lines follow past its end. They are not shown, but they must
  // still survive a rewrite.
  for (int i = 2; i <= 300; ++i) head += "ECHO" + std::to_string(i) + "\r\n";
  const std::string tail = "PAST1\r\nPAST2\r\n";
  OptionsState t({"DOWN", "D", "ESC"});
  t.SetDefaultNet({2, 250});
  t.dir.Write("N4F1A.ESK", head + tail);
  ASSERT_TRUE(t.Run(EditEchoExcludeList));
  std::string expected = head;
  // 7 is the length of "ECHO2\r\n", the entry removed by DOWN and D.
  expected.erase(expected.find("ECHO2\r\n"), 7);
  EXPECT_EQ(t.dir.Read("N4F1A.ESK"), expected + tail);
}

// ---- F2: the list of nets

TEST(SelectNetwork, ListsEveryNetAndMarksTheOnesNotCompiled) {
  OptionsState t({"ESC"});
  t.SetDefaultNet({2, 250});
  t.AddNet({2, 250});
  // 1:105 is given no node file, so its line carries the not-compiled mark. The list keeps the
  // order of the records rather than sorting them.
  t.AddNet({1, 105});
  t.AddNet({3, 640});
  CompileHost(t, 2, 250, "Moscow Hub");
  // The padded system name is trimmed in the list line.
  CompileHost(t, 3, 640, "  Sydney  ");
  std::vector<NetListLine> nets = ListConfiguredNets(t.state.data_dir);
  ASSERT_EQ(nets.size(), 3u);
  EXPECT_EQ(nets[0].line, "2:250/0.0      Moscow Hub");
  EXPECT_EQ(nets[1].line, "1:105/0.0      \xAENODELIST NOT COMPILED\xAF");
  EXPECT_EQ(nets[2].line, "3:640/0.0      Sydney");
  EXPECT_EQ(nets[1].net, (common::ZoneNet{1, 105}));
  // The look-up of an uncompiled net leaves its index behind, as every look-up does.
  EXPECT_TRUE(t.dir.Exists("N2779.IDX"));

  t.state.current_net = {2, 250};
  common::ReadNetConfig(t.state.data_dir, {2, 250}, t.state.config_buffer);
  // The buffer is edited before the list opens: SelectNetwork stores it first, and ESC keeps the
  // current net.
  t.state.config_buffer.net_text_b = common::FixedText("edited", 40);
  ASSERT_TRUE(t.Run(SelectNetwork));
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{2, 250}));
  // The edited record was stored before the list.
  EXPECT_EQ(common::TrimText(t.Record({2, 250}).net_text_b), "edited");
  EXPECT_EQ(t.state.screen.TextAt(11, 20, 25), "2:250/0.0      Moscow Hub");
}

TEST(SelectNetwork, EnterLoadsThePickedNet) {
  // F2 opens the list from the settings, and two DOWNs reach the third record, 3:640. After ENTER
  // the settings page shows its domain on row 5 and its net in the header on row 2. Run returns
  // false because the keys end back in the settings.
  OptionsState t({"F2", "DOWN", "DOWN", "ENTER"});
  t.SetDefaultNet({2, 250});
  t.AddNet({2, 250});
  t.AddNet({1, 105});
  t.AddNet({3, 640},
           [](common::NetConfigRecord& r) { r.domain_name = common::FixedText("ZNET", 40); });
  EXPECT_FALSE(t.Run(EditNetSettings));
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{3, 640}));
  EXPECT_EQ(t.state.screen.TextAt(5, 62, 4), "ZNET");
  EXPECT_EQ(t.state.screen.TextAt(2, 48, 6), "3:640 ");
}

TEST(SelectNetwork, ListsMoreNetsThanSharedListHolds) {
  constexpr int kNets = 320;
  // 319 DOWNs from the first net reach the last one, 1:419 (100 + 320 - 1).
  std::vector<std::string> keys(kNets - 1, "DOWN");
  keys.push_back("ENTER");
  OptionsState t(keys);
  t.SetDefaultNet({1, 100});
  // The records straight into the file: one write instead of a store per net.
  std::string config = t.dir.Read("TALLYMAN.CFG");
  std::vector<uint8_t> bytes(common::kNetConfigRecordSize);
  for (int i = 0; i < kNets; ++i) {
    common::NetConfigRecord record;
    common::ReadNetConfig(t.state.data_dir, {1, static_cast<float>(100 + i)}, record);
    common::EncodeNetConfigRecord(record, bytes);
    config.append(bytes.begin(), bytes.end());
  }
  t.dir.Write("TALLYMAN.CFG", config);
  ASSERT_EQ(ListConfiguredNets(t.state.data_dir).size(), static_cast<size_t>(kNets));
  EXPECT_TRUE(t.Run(SelectNetwork));
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{1, 100 + kNets - 1}));
  EXPECT_EQ(t.state.config_buffer.key, (common::NodeAddress{1, 100 + kNets - 1, 0, 0}));
}

TEST(SelectNetwork, ARecordOfNoWorkableNetIsRefused) {
  OptionsState t({"DOWN", "ENTER"});
  t.SetDefaultNet({2, 250});
  t.AddNet({2, 250});
  // A damaged record keyed 0:0 after the nets.
  t.AddNet({5, 5}, [](common::NetConfigRecord& r) { r.key = common::NodeAddress{}; });
  ASSERT_EQ(ListConfiguredNets(t.state.data_dir).size(), 2u);
  EXPECT_FALSE(t.Run(SelectNetwork));
  EXPECT_TRUE(t.Shows("names no net"));
  // Picking the 0:0 record a second time is refused again, and x dismisses the message. The
  // current net is still 2:250, and no node file for net 0 was created.
  t.console.AddKeys({"DOWN", "ENTER", "x"});
  EXPECT_TRUE(t.Run(SelectNetwork));
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{2, 250}));
  EXPECT_FALSE(t.dir.Exists("N0.NOD"));
}

// ---- F3: deleting a net

struct DeletionCase {
  // The net 2:250 is the default and 1:105 is the current net, with its record loaded into the
  // buffer. Four of the files belong to 1:105 and must be removed; the other three have similar
  // names and must stay.
  OptionsState t;
  explicit DeletionCase(std::vector<std::string> keys) : t(std::move(keys)) {
    t.SetDefaultNet({2, 250});
    t.AddNet({2, 250});
    t.AddNet({1, 105});
    t.AddNet({3, 640});
    for (const char* name :
         {"N2779.NOD", "N2779.IDX", "N2779.ESK", "N2779", "2779.TNX", "N4F1A.NOD", "N27790.NOD"}) {
      t.dir.Write(name, "x");
    }
    t.state.current_net = {1, 105};
    common::ReadNetConfig(t.state.data_dir, {1, 105}, t.state.config_buffer);
  }
  std::vector<common::NodeAddress> Keys() { return ConfiguredNetKeys(t.state.data_dir); }
};

const std::vector<common::NodeAddress> kAllNets = {{2, 250, 0, 0}, {1, 105, 0, 0}, {3, 640, 0, 0}};

TEST(DeleteNetwork, YesThenNoRemovesTheRecordsAndKeepsTheFiles) {
  // The first Y confirms removing the record and N declines removing the files. The current net
  // then falls back to the default, 2:250, which is loaded and shown in the header.
  DeletionCase c({"Y", "N"});
  ASSERT_EQ(c.Keys().size(), 3u);
  EXPECT_TRUE(DeleteNetwork(c.t.state));
  EXPECT_EQ(c.Keys(), (std::vector<common::NodeAddress>{{2, 250, 0, 0}, {3, 640, 0, 0}}));
  EXPECT_TRUE(c.t.dir.Exists("N2779.NOD"));
  EXPECT_EQ(c.t.state.current_net, (common::ZoneNet{2, 250}));
  EXPECT_EQ(c.t.state.config_buffer.key, (common::NodeAddress{2, 250, 0, 0}));
  EXPECT_EQ(c.t.state.screen.TextAt(2, 48, 6), "2:250 ");
}

TEST(DeleteNetwork, YesThenYesRemovesTheNetsOwnFilesToo) {
  // Both answers also accept a lower-case y.
  DeletionCase c({"y", "y"});
  EXPECT_TRUE(DeleteNetwork(c.t.state));
  for (const char* gone : {"N2779.NOD", "N2779.IDX", "N2779.ESK", "N2779"}) {
    EXPECT_FALSE(c.t.dir.Exists(gone)) << gone;
  }
  for (const char* kept : {"2779.TNX", "N4F1A.NOD", "N27790.NOD"}) {
    EXPECT_TRUE(c.t.dir.Exists(kept)) << kept;
  }
  EXPECT_EQ(c.Keys().size(), 2u);
  // The rewrite of the configuration leaves no work file behind.
  EXPECT_EQ(c.t.dir.LeftTemporaries(), std::vector<std::string>{});
}

TEST(DeleteNetwork, AnythingButYesChangesNothing) {
  for (const std::vector<std::string>& keys : std::vector<std::vector<std::string>>{
           {"N"}, {"ESC"}, {"x", "ENTER", "N"}, {"Y", "ESC"}, {"Y", "x", "ESC"}}) {
    DeletionCase c(keys);
    std::string before = c.t.dir.Read("TALLYMAN.CFG");
    EXPECT_FALSE(DeleteNetwork(c.t.state)) << ::testing::PrintToString(keys);
    EXPECT_EQ(c.t.dir.Read("TALLYMAN.CFG"), before);
    EXPECT_TRUE(c.t.dir.Exists("N2779.NOD"));
    EXPECT_EQ(c.t.state.current_net, (common::ZoneNet{1, 105}));
    EXPECT_EQ(c.t.console.keys_left(), 0u);
  }
}

TEST(DeleteNetwork, ShowsTheQuestionCentred) {
  DeletionCase c({});
  // With no keys the dialog throws at its first key wait, leaving the question on screen. The cell
  // at row 9, column 33 blinks with foreground 12.
  EXPECT_THROW(DeleteNetwork(c.t.state), platform::ScriptExhausted);
  EXPECT_EQ(c.t.state.screen.TextAt(12, 30, 20), "Delete network 1:105");
  EXPECT_EQ(c.t.state.screen.CellAt(9, 33).foreground, 12);
  EXPECT_TRUE(c.t.state.screen.CellAt(9, 33).blink);
  EXPECT_EQ(c.t.state.screen.TextAt(14, 30, 19), "Are you sure (y/n)?");
}

TEST(DeleteNetwork, RefusesTheDefaultNet) {
  // The default net is refused before any question, and x dismisses the message.
  DeletionCase c({"x"});
  c.t.state.current_net = {2, 250};
  std::string before = c.t.dir.Read("TALLYMAN.CFG");
  EXPECT_FALSE(DeleteNetwork(c.t.state));
  EXPECT_EQ(c.t.dir.Read("TALLYMAN.CFG"), before);
  DeletionCase shown({});
  shown.t.state.current_net = {2, 250};
  EXPECT_THROW(DeleteNetwork(shown.t.state), platform::ScriptExhausted);
  EXPECT_TRUE(shown.t.Shows("choose another default net first"));
}

TEST(DeleteNetwork, RefusesTheFilesOfANetKeyAnotherNetShares) {
  // 1:15000 and 2:5000 both have the files N61A8.*.
  DeletionCase c({"Y", "Y", "x"});
  c.t.AddNet({1, 15000});
  c.t.AddNet({2, 5000});
  c.t.dir.Write("N61A8.NOD", "x");
  c.t.state.current_net = {1, 15000};
  std::string before = c.t.dir.Read("TALLYMAN.CFG");
  EXPECT_FALSE(DeleteNetwork(c.t.state));
  EXPECT_EQ(c.t.dir.Read("TALLYMAN.CFG"), before);
  EXPECT_TRUE(c.t.dir.Exists("N61A8.NOD"));

  // Without its files the net goes.
  c.t.console.AddKeys({"Y", "N"});
  EXPECT_TRUE(DeleteNetwork(c.t.state));
  // 1:15000 goes, and four of the five nets remain; the shared N61A8.NOD stays.
  EXPECT_EQ(c.Keys().size(), 4u);
  EXPECT_TRUE(c.t.dir.Exists("N61A8.NOD"));
}

// A deletion with the files spans several files: stopped or failing at any of its file changes,
// it never loses another net's record or file, and TALLYMAN.CFG is either the old file or the
// compacted one.
TEST(DeleteNetwork, InterruptedAtAnyStepLosesNothingElse) {
  std::optional<DeletionCase> c;
  std::string before;
  auto setup = [&] {
    c.emplace(std::vector<std::string>{"Y", "Y"});
    before = c->t.dir.Read("TALLYMAN.CFG");
  };
  auto remove = [&] { ASSERT_TRUE(DeleteNetwork(c->t.state)); };
  setup();
  remove();
  // compacted is the file that a run without faults leaves; every faulted run is checked against
  // it and against the old file.
  const std::string compacted = c->t.dir.Read("TALLYMAN.CFG");
  const int64_t total =
      testing_support::SweepFileFaults(setup, remove, [&](const testing_support::FaultedRun&) {
        const std::string after = c->t.dir.Read("TALLYMAN.CFG");
        EXPECT_TRUE(after == before || after == compacted);
        for (const char* kept : {"2779.TNX", "N4F1A.NOD", "N27790.NOD"}) {
          EXPECT_TRUE(c->t.dir.Exists(kept)) << kept;
        }
        // Whatever was left, the deletion can be done again to its end.
        c->t.console.AddKeys({"Y", "Y"});
        EXPECT_TRUE(DeleteNetwork(c->t.state));
        EXPECT_EQ(c->t.dir.Read("TALLYMAN.CFG"), compacted);
        EXPECT_FALSE(c->t.dir.Exists("N2779.NOD"));
      });
  // The sweep has to find at least five file changes to interrupt, or it would prove little.
  EXPECT_GE(total, 5);
}

TEST(EchoExcludeList, InterruptedWriteKeepsTheOldOrTheNewList) {
  const std::string old_file = std::string(kCreateLine) + "FIRST\r\n";
  const std::string new_file = old_file + "SECOND\r\n";
  // ENTER on the create line, the new tag and then ENTER add SECOND after FIRST.
  const std::vector<std::string> keys = Keys({{"ENTER"}, Typed("second"), {"ENTER", "ESC"}});
  std::optional<OptionsState> t;
  auto setup = [&] {
    t.emplace(keys);
    t->SetDefaultNet({2, 250});
    t->dir.Write("N4F1A.ESK", old_file);
  };
  auto edit = [&] { ASSERT_TRUE(t->Run(EditEchoExcludeList)); };
  setup();
  edit();
  ASSERT_EQ(t->dir.Read("N4F1A.ESK"), new_file);
  testing_support::SweepFileFaults(setup, edit, [&](const testing_support::FaultedRun&) {
    const std::string after = t->dir.Read("N4F1A.ESK");
    EXPECT_TRUE(after == old_file || after == new_file);
  });
}

// ---- F4: the cost totals

TEST(TotalOfText, TakesPlainNumbersOfFifteenDigits) {
  // Empty text counts as 0. Fifteen digits are accepted and sixteen are refused. So are exponents,
  // thousands separators, currency signs, a lone sign or point, two points and trailing letters.
  EXPECT_EQ(TotalOfText("1234.56"), 1234.56);
  EXPECT_EQ(TotalOfText("-5"), -5.0);
  EXPECT_EQ(TotalOfText("+.5"), 0.5);
  EXPECT_EQ(TotalOfText(""), 0.0);
  EXPECT_EQ(TotalOfText("123456789012345"), 123456789012345.0);
  for (const char* text : {"1234567890123456", "9E999", "1,000", "$5", "-", ".", "1.2.3", "12a"}) {
    EXPECT_FALSE(TotalOfText(text).has_value()) << text;
  }
}

TEST(CostInformation, TypedTotalsAreStoredAndShownAsMoney) {
  // Typing at a prompt replaces the total, and ENTER stores it and moves to the next total.
  OptionsState t(Keys({Typed("1234.56"), {"ENTER"}, Typed("-5"), {"ENTER"}}));
  t.SetDefaultNet({2, 250});
  common::ReadNetConfig(t.state.data_dir, {2, 250}, t.state.config_buffer);
  // Run returns false because the script ends at the following prompt, which is back on the first
  // total.
  EXPECT_FALSE(t.Run(EditCostInformation));
  EXPECT_EQ(t.state.config_buffer.volume_share_cost, 1234.56);
  EXPECT_EQ(t.state.config_buffer.shared_cost, -5.0);
  EXPECT_EQ(t.state.screen.TextAt(13, 53, 10), "$1234.56  ");
  // Negative totals show their sign before the dollar sign, and each total is padded to 10
  // columns.
  EXPECT_EQ(t.state.screen.TextAt(14, 53, 10), "-$5.00    ");
  EXPECT_EQ(t.state.screen.TextAt(11, 28, 24), "NETWORK COST INFORMATION");
  // Back on the first total, the prompt holds its plain number text.
  EXPECT_EQ(t.state.screen.TextAt(13, 54, 9), "1234.56  ");
  EXPECT_EQ(t.state.screen.CellAt(13, 54).background, 7);
}

TEST(CostInformation, APassWithoutTypingKeepsEveryBit) {
  OptionsState t({"ENTER", "DOWN", "UP", "TAB", "BACKTAB", "ESC"});
  t.SetDefaultNet({2, 250});
  common::ReadNetConfig(t.state.data_dir, {2, 250}, t.state.config_buffer);
  // Moving between the totals without typing must not send a value through text; the bitwise
  // compare below would catch any change.
  const double volume = 0.1 + 0.2;  // no short text reads back as this double
  const double shared = -1234567.891234567;
  t.state.config_buffer.volume_share_cost = volume;
  t.state.config_buffer.shared_cost = shared;
  ASSERT_TRUE(t.Run(EditCostInformation));
  EXPECT_EQ(std::memcmp(&t.state.config_buffer.volume_share_cost, &volume, sizeof volume), 0);
  EXPECT_EQ(std::memcmp(&t.state.config_buffer.shared_cost, &shared, sizeof shared), 0);
  // Leaving with ESC leaves last_key empty.
  EXPECT_EQ(t.state.last_key, "");
}

TEST(CostInformation, TextThatIsNoAmountIsNotStored) {
  // 9E999 is not an amount, so the prompt refuses it. x dismisses the refusal and ESC leaves, with
  // the old 100 still in place.
  OptionsState t(Keys({Typed("9E999"), {"ENTER", "x", "ESC"}}));
  t.SetDefaultNet({2, 250});
  common::ReadNetConfig(t.state.data_dir, {2, 250}, t.state.config_buffer);
  t.state.config_buffer.volume_share_cost = 100;
  ASSERT_TRUE(t.Run(EditCostInformation));
  EXPECT_EQ(t.state.config_buffer.volume_share_cost, 100.0);
}

TEST(CostInformation, TotalsReachTheFileWithTheNextStore) {
  // F4 changes only the buffer; the totals reach the file when the net settings store the record
  // on the final ESC.
  OptionsState t(Keys({{"F4"}, Typed("100"), {"ENTER"}, Typed("50"), {"ENTER", "ESC", "ESC"}}));
  t.SetDefaultNet({2, 250});
  ASSERT_TRUE(t.Run(EditNetSettings));
  common::NetConfigRecord stored = t.Record({2, 250});
  EXPECT_EQ(stored.volume_share_cost, 100.0);
  EXPECT_EQ(stored.shared_cost, 50.0);
}

}  // namespace
}  // namespace billing
