#include "billing/echomap/echomap_import.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

#include "billing/echomap/echomap_test_net.h"
#include "billing/node_database/node_database_writer.h"
#include "common/records/node_index.h"
#include "common/values/value_routines.h"
#include "testing/file_fault_sweep.h"

namespace billing {
namespace {

using common::NodeAddress;

constexpr common::ZoneNet kNet250{2.0f, 250.0f};

std::string Echomap(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(ImportEchomap, EachListedNodeGetsItsFeeder) {
  TestState t({"ENTER"});
  t.state.current_net = kNet250;
  StoreTestNodes(t, {{2, 250, 100, 0}, {2, 250, 101, 0}, {2, 250, 201, 0}, {2, 250, 5, 0}});
  // One listed record has money worth keeping exactly as it is.
  common::NodeRecord with_charge = StoredNode(t, {2, 250, 201, 0});
  with_charge.periodic_charge = 0.53f;
  t.state.node_work_record = with_charge;
  WriteNodeRecord(t.state, WriteMode::kAddOrReplace);
  const common::NodeRecord hub_before = StoredNode(t, {2, 250, 100, 0});
  // Lower-case name: data files are found case-blind.
  t.dir.Write("n4f1a.map", Echomap({"; net 250", "ECHOMAP NET 250", "  100", "  101",
                                    std::string(22, ' ') + "201", "  300"}));

  ImportEchomap(t.state, {2.0f, 250.0f});

  EXPECT_EQ(StoredNode(t, {2, 250, 100, 0}), hub_before);
  EXPECT_EQ(StoredNode(t, {2, 250, 101, 0}).echo_feed_address, (NodeAddress{2, 250, 100, 0}));
  const common::NodeRecord fed = StoredNode(t, {2, 250, 201, 0});
  EXPECT_EQ(fed.echo_feed_address, (NodeAddress{2, 250, 101, 0}));
  EXPECT_EQ(fed.periodic_charge, 0.53f);
  EXPECT_EQ(StoredNode(t, {2, 250, 5, 0}).echo_feed_address, common::kNoAddress);
  // 300 has no record: passed over, nothing appended.
  EXPECT_EQ(t.dir.Size("N4F1A.NOD"), 4 * common::kNodeRecordSize);
  // The box says what was done and waits: the net line gives way to the count.
  EXPECT_EQ(t.state.screen.TextAt(13, 27, 25), "IMPORTING NETWORK ECHOMAP");
  EXPECT_EQ(common::TrimText(t.state.screen.TextAt(15, 11, 59)),
            "2 echo feed(s) set, 1 listed node(s) not on file");
  EXPECT_NE(t.state.screen.RowText(16).find("ECHOMAP Filename: "), std::string::npos);
  EXPECT_NE(t.state.screen.RowText(25).find("Press any key to continue"), std::string::npos);
  EXPECT_EQ(t.console.keys_left(), 0u);
}

// A long map takes a while to read: the box and the status line are on the screen before the
// file is read, so the operator sees the work going on (as the cost calculation shows its box).
TEST(ImportEchomap, TheBoxIsShownBeforeTheFileIsRead) {
  TestState t({"ENTER"});
  StoreTestNodes(t, {{2, 250, 100, 0}, {2, 250, 101, 0}});
  t.dir.Write("N4F1A.MAP", Echomap({"  100", "  101"}));
  std::vector<std::string> first_shown;
  t.console.WatchShows([&](const platform::Screen& screen) {
    if (!first_shown.empty()) return;
    first_shown = {screen.RowText(13), screen.RowText(15), common::TrimText(screen.RowText(25))};
    // Nothing is imported yet.
    EXPECT_EQ(StoredNode(t, {2, 250, 101, 0}).echo_feed_address, common::kNoAddress);
  });
  ImportEchomap(t.state, {2.0f, 250.0f});
  ASSERT_EQ(first_shown.size(), 3u);
  EXPECT_NE(first_shown[0].find("IMPORTING NETWORK ECHOMAP"), std::string::npos);
  EXPECT_NE(first_shown[1].find("Importing Net 2:250"), std::string::npos);
  EXPECT_EQ(first_shown[2], "Importing the echomap...");
  EXPECT_EQ(StoredNode(t, {2, 250, 101, 0}).echo_feed_address, (NodeAddress{2, 250, 100, 0}));
  EXPECT_NE(t.state.screen.RowText(15).find("1 echo feed(s) set"), std::string::npos);
}

// Points are looked up in a map of the net's points read once per import, and found as a lookup
// finds them: a deleted point is passed over for the live one of its address, and of two live
// records of one point the first the point area names gets the feed.
TEST(ImportEchomap, PointsGetTheirFeederAsALookupFindsThem) {
  TestState t({"ENTER"});
  t.state.current_net = kNet250;
  StoreTestNodes(t, {{2, 250, 13, 0}, {2, 250, 12, 0}, {2, 250, 12, 2}, {2, 250, 12, 1}});
  // 12.2 deleted (its record keeps its point-area word), then added again.
  t.state.node_work_record = StoredNode(t, {2, 250, 12, 2});
  t.state.node_work_record.deleted_flag = -1;
  WriteNodeRecord(t.state, WriteMode::kAddOrReplace);
  StoreTestNodes(t, {{2, 250, 12, 2}});
  // A second live record of 12.1 behind the others, with a point-area word of its own.
  common::NodeRecord copy = StoredNode(t, {2, 250, 12, 1});
  std::string bytes(common::kNodeRecordSize, '\0');
  common::EncodeNodeRecord(
      copy, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  t.dir.Write("N4F1A.NOD", NodeFileBytes(t) + bytes);
  t.dir.Write("N4F1A.IDX", t.dir.Read("N4F1A.IDX") + std::string("\x06\x00", 2));
  t.dir.Write("N4F1A.MAP", Echomap({"  13", "  12", std::string(22, ' ') + "12.1",
                                    std::string(22, ' ') + "12.2", "  9.9"}));

  ImportEchomap(t.state, {2.0f, 250.0f});

  const std::vector<common::NodeRecord> records = [&t] {
    std::vector<common::NodeRecord> all;
    const std::string file = NodeFileBytes(t);
    for (size_t at = 0; at < file.size(); at += common::kNodeRecordSize) {
      all.push_back(common::DecodeNodeRecord(std::span<const uint8_t>(
          reinterpret_cast<const uint8_t*>(file.data()) + at, common::kNodeRecordSize)));
    }
    return all;
  }();
  ASSERT_EQ(records.size(), 6u);
  const NodeAddress fed_by_12{2, 250, 12, 0};
  EXPECT_EQ(records[0].echo_feed_address, common::kNoAddress);            // 13, the hub
  EXPECT_EQ(records[1].echo_feed_address, (NodeAddress{2, 250, 13, 0}));  // 12
  EXPECT_EQ(records[2].address.zone, 0);                                  // 12.2, deleted
  EXPECT_EQ(records[2].echo_feed_address, common::kNoAddress);
  EXPECT_EQ(records[3].echo_feed_address, fed_by_12);           // 12.1, first
  EXPECT_EQ(records[4].echo_feed_address, fed_by_12);           // 12.2, live
  EXPECT_EQ(records[5].echo_feed_address, common::kNoAddress);  // 12.1, second
}

TEST(ImportEchomap, NoEchomapShowsTheMessageAndChangesNothing) {
  TestState t({"x"});
  StoreTestNodes(t, {{2, 250, 100, 0}});
  const std::string before = NodeFileBytes(t);
  ImportEchomap(t.state, {2.0f, 250.0f});
  EXPECT_EQ(t.state.screen.TextAt(16, 16, 46), "Can't find valid ECHOMAP file for this network");
  EXPECT_NE(t.state.screen.RowText(15).find("ECHOMAP Filename: "), std::string::npos);
  EXPECT_NE(t.state.screen.RowText(25).find("Press any key to continue"), std::string::npos);
  EXPECT_EQ(NodeFileBytes(t), before);
  EXPECT_EQ(t.console.keys_left(), 0u);
}

// The data directory as the program builds it from TALLYMAN ends in "\": the name shown is the
// host path, with "/".
TEST(ImportEchomap, TheFileIsShownByItsHostPath) {
  TestState t({"x"});
  t.state.data_dir = t.dir.path() + "\\";
  ImportEchomap(t.state, {2.0f, 250.0f});
  const std::string row = common::TrimText(t.state.screen.RowText(15));
  EXPECT_NE(row.find("ECHOMAP Filename: " + t.dir.path() + "/N4F1A.MAP"), std::string::npos) << row;
  EXPECT_EQ(row.find('\\'), std::string::npos) << row;
}

TEST(ImportEchomap, SkippedLinesAreCountedInABoxAndChangeNothing) {
  TestState t({"ENTER"});
  StoreTestNodes(t, {{2, 250, 100, 0}, {2, 250, 0, 0}});
  const std::string before = NodeFileBytes(t);
  // "100" typed from column 1 would have read as node 0 and changed the host's feed.
  t.dir.Write("N4F1A.MAP", Echomap({"  100", "100", "ECHOMAP NET", std::string(42, ' ') + "7"}));
  ImportEchomap(t.state, {2.0f, 250.0f});
  EXPECT_EQ(NodeFileBytes(t), before);
  EXPECT_NE(t.state.screen.RowText(14).find("0 echo feed(s) set"), std::string::npos);
  EXPECT_NE(t.state.screen.RowText(15).find("3 line(s) could not be read"), std::string::npos);
  EXPECT_NE(t.state.screen.RowText(16).find("The first of them is line 2"), std::string::npos);
  EXPECT_EQ(t.console.keys_left(), 0u);
}

TEST(ImportEchomap, ALongDataDirectoryIsCutToTheBox) {
  TestState t({"x"});
  t.state.data_dir = t.dir.prefix() + std::string(60, 'd') + "/";
  ImportEchomap(t.state, {2.0f, 250.0f});
  // The frame stays whole on both sides of the file-name line.
  EXPECT_EQ(t.state.screen.CharAt(15, 10), t.state.screen.CharAt(14, 10));
  EXPECT_EQ(t.state.screen.CharAt(15, 70), t.state.screen.CharAt(14, 70));
  EXPECT_EQ(t.state.screen.TextAt(15, 11, 18), "ECHOMAP Filename: ");
}

TEST(ImportEchomap, AFailedWriteLeavesEveryRecordWhole) {
  // Each record is written in one piece: whatever write fails, every record holds the old feed
  // or the new one, and an import run again completes the rest.
  std::optional<TestState> t;
  auto setup = [&] {
    // A key for the box at the end of each import: the run and the run after the fault.
    t.emplace(std::vector<std::string>{"ENTER", "ENTER"});
    StoreTestNodes(*t, {{2, 250, 100, 0}, {2, 250, 101, 0}, {2, 250, 102, 0}});
    t->dir.Write("N4F1A.MAP", Echomap({"  100", "  101", "  102"}));
  };
  auto import = [&] { ImportEchomap(t->state, {2.0f, 250.0f}); };
  setup();
  import();
  const std::string after = NodeFileBytes(*t);
  testing_support::SweepFileFaults(setup, import, [&](const testing_support::FaultedRun&) {
    for (int node : {101, 102}) {
      const NodeAddress feed =
          StoredNode(*t, {2, 250, static_cast<int16_t>(node), 0}).echo_feed_address;
      EXPECT_TRUE(feed == common::kNoAddress || feed == (NodeAddress{2, 250, 100, 0}))
          << "node " << node;
    }
    import();
    EXPECT_EQ(NodeFileBytes(*t), after);
  });
}

}  // namespace
}  // namespace billing
