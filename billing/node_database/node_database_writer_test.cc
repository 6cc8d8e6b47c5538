#include "billing/node_database/node_database_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "billing/frame/state_testing.h"
#include "billing/node_database/duplicate_records.h"
#include "billing/settings/config_store.h"
#include "billing/startup.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"

namespace billing {
namespace {

using common::NodeAddress;
using common::NodeRecord;

constexpr char kNodeFile[] = "N4F1A.NOD";
constexpr char kIndexFile[] = "N4F1A.IDX";
constexpr char kReferenceFile[] = "N4F1A.REF";

NodeAddress Node(int16_t node) { return NodeAddress{2, 250, node, 0}; }
NodeAddress Point(int16_t node, int16_t point) { return NodeAddress{2, 250, node, point}; }

// A record as the compiler would write it, so that nothing needs repairing.
NodeRecord Record(NodeAddress address, std::string_view sysop = "", int16_t deleted_flag = 0) {
  common::NetConfigRecord net;
  net.default_billing_period = 1;
  net.default_billing_day = 1;
  net.default_billing_status = 1;
  net.default_cost_basis = 1;
  net.default_fixed_fee_flag = 1;
  NodeRecord record = common::NewNodeRecord(address, net, "03-07-1993");
  record.sysop_name = common::FixedText(sysop, 25);
  record.system_name = common::FixedText(std::string(sysop) + " BBS", 25);
  record.deleted_flag = deleted_flag;
  return record;
}

std::string NodeFileBytes(const std::vector<NodeRecord>& records) {
  std::string bytes;
  std::vector<uint8_t> encoded(common::kNodeRecordSize);
  for (const NodeRecord& record : records) {
    common::EncodeNodeRecord(record, encoded);
    bytes.append(encoded.begin(), encoded.end());
  }
  return bytes;
}

std::string IndexBytes(const std::map<int, int16_t>& slots, const std::vector<int16_t>& points) {
  std::string bytes(common::kNodeSlotBytes + 2 * points.size(), '\0');
  auto put = [&bytes](size_t word_number, int16_t value) {
    bytes[2 * (word_number - 1)] = static_cast<char>(value & 0xFF);
    bytes[2 * (word_number - 1) + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  for (auto [word_number, record] : slots) put(static_cast<size_t>(word_number), record);
  for (size_t i = 0; i < points.size(); ++i) put(common::kNodeSlotCount + 1 + i, points[i]);
  return bytes;
}

NodeRecord StoredRecord(const TestState& t, int64_t record_number) {
  std::string file = t.dir.Read(kNodeFile);
  auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  return common::DecodeNodeRecord(
      bytes.subspan(static_cast<size_t>((record_number - 1) * common::kNodeRecordSize)));
}

int64_t RecordCount(const TestState& t) { return t.dir.Size(kNodeFile) / common::kNodeRecordSize; }

WriteResult Write(TestState& t, const NodeRecord& record, WriteMode mode,
                  common::RecordKeyCache* keys = nullptr) {
  t.state.node_work_record = record;
  return WriteNodeRecord(t.state, mode, keys);
}

bool Find(TestState& t, NodeAddress address, common::RecordKeyCache* keys = nullptr) {
  return common::FindNodeRecord(t.dir.prefix(), Record(address), t.state.node_compare_record, keys);
}

TEST(WriteNodeRecord, FloorsMoneyToCentsOnTheDecimalValue) {
  struct Case {
    float amount;
    float stored;
  };
  const Case cases[] = {{12.349f, 12.34f}, {-0.005f, -0.01f}, {0.53f, 0.53f},
                        {-0.30f, -0.30f},  {-1.234f, -1.24f}, {100.0f, 100.0f}};
  for (const Case& c : cases) {
    TestState t;
    NodeRecord record = Record(Node(1));
    record.balance = c.amount;
    record.periodic_charge = c.amount;
    record.reserved_amount = c.amount;
    Write(t, record, WriteMode::kAddOrReplace);
    NodeRecord stored = StoredRecord(t, 1);
    for (float value : {stored.balance, stored.periodic_charge, stored.reserved_amount,
                        t.state.node_work_record.balance}) {
      EXPECT_EQ(value, c.stored) << common::NumberText(c.amount);
    }
  }
}

TEST(WriteNodeRecord, AddsThenReplacesANode) {
  TestState t;
  EXPECT_EQ(Write(t, Record(Node(5), "FIRST"), WriteMode::kAddOnly), WriteResult::kAdded);
  EXPECT_EQ(Write(t, Record(Node(8), "OTHER"), WriteMode::kAddOnly), WriteResult::kAdded);
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({{6, 1}, {9, 2}}, {}));

  EXPECT_EQ(Write(t, Record(Node(5), "SECOND"), WriteMode::kAddOrReplace), WriteResult::kReplaced);
  EXPECT_EQ(RecordCount(t), 2);
  EXPECT_EQ(common::TrimText(StoredRecord(t, 1).sysop_name), "SECOND");
}

// An existing record is left alone, but the work record still gets its money floored.
TEST(WriteNodeRecord, AddOnlyLeavesAnExistingNodeAlone) {
  TestState t;
  Write(t, Record(Node(5), "FIRST"), WriteMode::kAddOnly);
  std::string before = t.dir.Read(kNodeFile);
  NodeRecord again = Record(Node(5), "SECOND");
  again.balance = 12.349f;
  EXPECT_EQ(Write(t, again, WriteMode::kAddOnly), WriteResult::kLeftAlone);
  EXPECT_EQ(t.dir.Read(kNodeFile), before);
  EXPECT_EQ(t.state.node_work_record.balance, 12.34f);
}

TEST(WriteNodeRecord, ZoneZeroContactAddressBecomesTheRecordsOwn) {
  TestState t;
  NodeRecord record = Record(Node(5));
  record.contact_address = NodeAddress{0, 0, 0, 0};
  Write(t, record, WriteMode::kAddOrReplace);
  EXPECT_EQ(StoredRecord(t, 1).contact_address, Node(5));
  record.contact_address = NodeAddress{1, 1, 1, 0};
  Write(t, record, WriteMode::kAddOrReplace);
  EXPECT_EQ(StoredRecord(t, 1).contact_address, (NodeAddress{1, 1, 1, 0}));
}

TEST(WriteNodeRecord, DeletedNodeIsStoredButLeavesTheIndex) {
  TestState t;
  Write(t, Record(Node(5), "FIVE"), WriteMode::kAddOnly);
  EXPECT_EQ(Write(t, Record(Node(5), "FIVE", -1), WriteMode::kAddOrReplace),
            WriteResult::kReplaced);
  EXPECT_EQ(StoredRecord(t, 1).deleted_flag, -1);
  EXPECT_FALSE(Find(t, Node(5)));
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({}, {}));

  // Added deleted: stored as a new record, never indexed.
  EXPECT_EQ(Write(t, Record(Node(6), "SIX", -1), WriteMode::kAddOnly), WriteResult::kAdded);
  EXPECT_EQ(RecordCount(t), 2);
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({}, {}));
}

TEST(WriteNodeRecord, AddsAndReplacesPoints) {
  TestState t;
  EXPECT_EQ(Write(t, Record(Point(5, 1), "ONE"), WriteMode::kAddOnly), WriteResult::kAdded);
  EXPECT_EQ(Write(t, Record(Point(5, 2), "TWO"), WriteMode::kAddOnly), WriteResult::kAdded);
  EXPECT_EQ(Write(t, Record(Point(5, 1), "UNO"), WriteMode::kAddOnly), WriteResult::kLeftAlone);
  EXPECT_EQ(Write(t, Record(Point(5, 1), "UNO"), WriteMode::kAddOrReplace), WriteResult::kReplaced);
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({}, {1, 2}));
  EXPECT_EQ(common::TrimText(StoredRecord(t, 1).sysop_name), "UNO");
}

// The deleted point keeps its word but is stored with zone 0, and a point of that address added
// later is a new record; a point added deleted still takes a word.
TEST(WriteNodeRecord, DeletedPointGetsZoneZeroAndKeepsItsWord) {
  TestState t;
  Write(t, Record(Point(5, 1), "ONE"), WriteMode::kAddOnly);
  EXPECT_EQ(Write(t, Record(Point(5, 1), "ONE", -1), WriteMode::kAddOrReplace),
            WriteResult::kReplaced);
  EXPECT_EQ(t.state.node_work_record.address, (NodeAddress{0, 250, 5, 1}));
  EXPECT_EQ(StoredRecord(t, 1).address, (NodeAddress{0, 250, 5, 1}));
  EXPECT_FALSE(Find(t, Point(5, 1)));

  EXPECT_EQ(Write(t, Record(Point(5, 1), "AGAIN"), WriteMode::kAddOnly), WriteResult::kAdded);
  EXPECT_EQ(Write(t, Record(Point(5, 3), "GONE", -1), WriteMode::kAddOnly), WriteResult::kAdded);
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({}, {1, 2, 3}));
  EXPECT_TRUE(Find(t, Point(5, 1)));
  EXPECT_EQ(common::TrimText(t.state.node_compare_record.sysop_name), "AGAIN");
  EXPECT_FALSE(Find(t, Point(5, 3)));
}

// Without a slot a node's word would land in the point area (10000 is the first point word) or
// before the index; such writes are refused and touch no file.
TEST(WriteNodeRecord, RefusesNodeNumbersWithoutSlot) {
  TestState t;
  Write(t, Record(Point(1, 1), "POINT"), WriteMode::kAddOnly);
  const std::string nodes = t.dir.Read(kNodeFile);
  const std::string index = t.dir.Read(kIndexFile);
  for (int16_t node : {int16_t{10000}, int16_t{-1}, int16_t{32767}}) {
    for (WriteMode mode : {WriteMode::kAddOnly, WriteMode::kAddOrReplace}) {
      EXPECT_EQ(Write(t, Record(Node(node)), mode), WriteResult::kRefused) << node;
    }
  }
  EXPECT_EQ(t.dir.Read(kNodeFile), nodes);
  EXPECT_EQ(t.dir.Read(kIndexFile), index);
}

// A short index would make every known node look new; it is rebuilt so that the write replaces.
TEST(WriteNodeRecord, ShortIndexIsRebuiltBeforeTheWrite) {
  TestState t;
  t.dir.Write(kNodeFile, NodeFileBytes({Record(Node(5), "FIVE"), Record(Point(5, 1), "ONE")}));
  t.dir.Write(kIndexFile, std::string(1000, '\0'));
  EXPECT_EQ(Write(t, Record(Node(5), "FIVE"), WriteMode::kAddOnly), WriteResult::kLeftAlone);
  EXPECT_EQ(Write(t, Record(Point(5, 1), "ONE"), WriteMode::kAddOnly), WriteResult::kLeftAlone);
  EXPECT_EQ(RecordCount(t), 2);
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({{6, 1}}, {2}));
}

// A slot naming a record past the end of the node file is empty: the node is added, and the
// record it named is not written over.
TEST(WriteNodeRecord, SlotPastTheEndIsEmpty) {
  TestState t;
  t.dir.Write(kNodeFile, NodeFileBytes({Record(Node(3), "THREE")}));
  t.dir.Write(kIndexFile, IndexBytes({{4, 1}, {6, 9}}, {}));
  EXPECT_EQ(Write(t, Record(Node(5), "FIVE"), WriteMode::kAddOrReplace), WriteResult::kAdded);
  EXPECT_EQ(RecordCount(t), 2);
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({{4, 1}, {6, 2}}, {}));
}

// A slot naming a record that holds another address (an all-zero record a failing disk left,
// another node's live record, another node's deleted record) is no record of the node: the node
// is added as a record of its own, which the slot then names, and the record the slot named is
// not written. A slot naming the node's own deleted record is the node's.
TEST(WriteNodeRecord, SlotNamingAnotherAddressIsNoRecordOfTheNode) {
  NodeRecord zeros;
  zeros.address = NodeAddress{0, 0, 0, 0};
  struct Case {
    std::string name;
    NodeRecord named;
    bool own;
  } cases[] = {
      {"an all-zero record", zeros, false},
      {"another node's record", Record(Node(3), "THREE"), false},
      {"another node's deleted record", Record(Node(3), "THREE", -1), false},
      {"a point's record", Record(Point(5, 1), "ONE"), false},
      {"another net's record", Record(NodeAddress{2, 251, 5, 0}, "FIVE OF 251"), false},
      {"the node's own deleted record", Record(Node(5), "OLD FIVE", -1), true},
  };
  for (const Case& c : cases) {
    for (const WriteMode mode : {WriteMode::kAddOnly, WriteMode::kAddOrReplace}) {
      TestState t;
      const std::string nodes = NodeFileBytes({Record(Node(1), "ONE"), c.named});
      t.dir.Write(kNodeFile, nodes);
      t.dir.Write(kIndexFile, IndexBytes({{2, 1}, {6, 2}}, {}));
      const WriteResult result = Write(t, Record(Node(5), "FIVE"), mode);
      if (c.own) {
        EXPECT_EQ(result,
                  mode == WriteMode::kAddOnly ? WriteResult::kLeftAlone : WriteResult::kReplaced)
            << c.name;
        EXPECT_EQ(RecordCount(t), 2) << c.name;
        continue;
      }
      EXPECT_EQ(result, WriteResult::kAdded) << c.name;
      ASSERT_EQ(RecordCount(t), 3) << c.name;
      EXPECT_EQ(t.dir.Read(kNodeFile).substr(0, nodes.size()), nodes) << c.name;
      EXPECT_EQ(StoredRecord(t, 3).address, Node(5)) << c.name;
      EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({{2, 1}, {6, 3}}, {})) << c.name;
    }
  }
}

// The check the compiler makes before its scan: an index word that names a record not holding
// what the word stands for makes the index unsound, so that it is built again from the node
// file; a node's slot naming its own deleted record (the state pass leaves such slots) and a
// point word naming a point deleted through WriteNodeRecord (zone 0) are sound.
TEST(CheckNodeFile, EveryWordMustNameARecordHoldingItsNodeOrPoint) {
  NodeRecord zeros;
  zeros.address = NodeAddress{0, 0, 0, 0};
  NodeRecord deleted_point = Record(Point(5, 2), "OLD POINT");
  deleted_point.address.zone = 0;
  // Records 1 to 3 are node 1, node 5 and point 5.1, each named by its own word; record 4 is
  // the one each case names.
  struct Case {
    std::string name;
    NodeRecord fourth;
    std::map<int, int16_t> slots;
    std::vector<int16_t> points;
    bool sound;
  } cases[] = {
      {"every word its own record", Record(Node(7), "SEVEN"), {{8, 4}}, {3}, true},
      {"a slot naming an all-zero record", zeros, {{8, 4}}, {3}, false},
      {"a slot naming another node's record",
       Record(Node(9), "NINE"),
       {{8, 4}, {10, 4}},
       {3},
       false},
      {"a slot naming another node's deleted record",
       Record(Node(9), "NINE", -1),
       {{8, 4}},
       {3},
       false},
      {"a slot naming a point", Record(Point(7, 1), "P"), {{8, 4}}, {3, 4}, false},
      {"a slot naming another net's node",
       Record(NodeAddress{2, 251, 7, 0}, "X"),
       {{8, 4}},
       {3},
       false},
      {"a slot naming its own deleted record", Record(Node(7), "SEVEN", -1), {{8, 4}}, {3}, true},
      {"a point word naming a node", Record(Node(7), "SEVEN"), {{8, 4}}, {3, 4}, false},
      {"a point word naming an all-zero record", zeros, {}, {3, 4}, false},
      {"a point word naming a deleted point", deleted_point, {}, {3, 4}, true},
  };
  for (const Case& c : cases) {
    TestState t;
    t.dir.Write(kNodeFile, NodeFileBytes({Record(Node(1), "ONE"), Record(Node(5), "FIVE"),
                                          Record(Point(5, 1), "P"), c.fourth}));
    std::map<int, int16_t> slots = c.slots;
    slots[2] = 1;
    slots[6] = 2;
    t.dir.Write(kIndexFile, IndexBytes(slots, c.points));
    const common::NodeDatabase database(t.dir.prefix(), {2, 250});
    const NodeFileCheck check = CheckNodeFile(database, {2, 250});
    EXPECT_EQ(check.index_sound, c.sound) << c.name;
    EXPECT_TRUE(check.duplicates.empty()) << c.name;
  }
}

// The compiler's use: one cache for a run of lookups and writes gives what the files give.
TEST(WriteNodeRecord, CachedRunMatchesTheFiles) {
  TestState t;
  common::RecordKeyCache keys;
  for (int16_t point = 1; point <= 20; ++point) {
    ASSERT_FALSE(Find(t, Point(7, point), &keys));
    EXPECT_EQ(Write(t, Record(Point(7, point), "P"), WriteMode::kAddOnly, &keys),
              WriteResult::kAdded);
  }
  EXPECT_EQ(Write(t, Record(Point(7, 4), "P", -1), WriteMode::kAddOrReplace, &keys),
            WriteResult::kReplaced);
  for (int16_t point = 1; point <= 21; ++point) {
    bool expected = point != 4 && point != 21;
    EXPECT_EQ(Find(t, Point(7, point), &keys), expected) << point;
    EXPECT_EQ(Find(t, Point(7, point)), expected) << point;
  }
  EXPECT_EQ(Write(t, Record(Point(7, 4), "P"), WriteMode::kAddOnly, &keys), WriteResult::kAdded);
  EXPECT_EQ(RecordCount(t), 21);
}

// What an interrupted compilation leaves behind: a node file written to, an index that no longer
// matches it, and the net's RebuildFlag set.
struct InterruptedNet {
  explicit InterruptedNet(TestState& t) {
    common::NetConfigRecord& config = t.state.config_buffer;
    common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
    config.default_cost_basis = 3;
    config.default_fixed_fee_flag = 2;
    config.rebuild_flag = -1;
    SaveNetConfig(t.dir.prefix(), {2, 250}, config);

    NodeRecord empty_fields = Record(Node(9), "EMPTY");
    empty_fields.echo_feed_address = NodeAddress{0, 0, 0, 0};
    empty_fields.alternate_address = NodeAddress{0, 7, 7, 7};
    empty_fields.contact_address = NodeAddress{0, 0, 0, 0};
    empty_fields.cost_basis = 0;
    empty_fields.fixed_fee_flag = 0;
    NodeRecord deleted_point = Record(Point(5, 2), "OLD POINT");
    deleted_point.address.zone = 0;
    records = {
        Record(Node(5), "OLD FIVE"),      // 1: replaced by record 4
        Record(Point(5, 1), "ONE"),       // 2
        deleted_point,                    // 3
        Record(Node(5), "NEW FIVE"),      // 4
        empty_fields,                     // 5
        Record(Node(7), "GONE", -1),      // 6
        Record(Point(9, 1), "NINE ONE"),  // 7
        Record(Node(0), "HOST"),          // 8
    };
    records[1].reserved_tail[0] = 0x5A;  // kept by the rebuild
    t.dir.Write(kNodeFile, NodeFileBytes(records));
    t.dir.Write(kIndexFile, IndexBytes({{6, 1}, {8, 6}}, {3}));
  }
  std::vector<NodeRecord> records;
};

const char kRebuiltReferenceList[] =
    "2:250/0.0           HOST                      HOST BBS                 \r\n"
    "2:250/5.0           NEW FIVE                  NEW FIVE BBS             \r\n"
    "2:250/9.0           EMPTY                     EMPTY BBS                \r\n"
    "2:250/5.1           ONE                       ONE BBS                  \r\n"
    "2:250/9.1           NINE ONE                  NINE ONE BBS             \r\n";

// The compiler's new records, copied from a template and added encoded, are the records and
// index words WriteNodeRecord stores for the same entries: money floored, contact address the
// record's own, names and nodelist lines cut to their fields.
TEST(AddEncodedRecord, StoresWhatWriteNodeRecordStores) {
  common::NetConfigRecord net;
  net.default_periodic_charge = 12.349f;
  net.default_billing_day = 15.5f;
  net.default_billing_period = 3;
  net.default_billing_status = 2;
  net.default_cost_basis = 3;
  net.default_fixed_fee_flag = 2;
  struct Entry {
    NodeAddress address;
    std::string system, sysop;
    int16_t state, hub;
    std::string line;
  } entries[] = {
      {Node(1), "FIRST BBS", "JANE DOE", 1, 0, ",1,First_BBS,Town,Jane_Doe,1-1,9600"},
      {Node(2), "A SYSTEM NAME LONGER THAN ITS FIELD", "  LEADING BLANKS", 1, -1, "Hub,2,..."},
      {Point(2, 1), "POINT", "POINT SYSOP", 1, 0, "Point,1,Point,Town,Sysop,-Unpublished-"},
      {Node(3), "DOWN", "SYSOP", 2, 0, std::string(130, 'x')},
      {Node(1), "AGAIN", "LEFT ALONE", 1, 0, ""},
      {Point(2, 1), "AGAIN", "LEFT ALONE", 1, 0, ""},
  };
  TestState by_record, by_bytes;
  NewRecordTemplate new_record(net, "03-07-1993");
  common::NodeDatabase database(by_bytes.dir.prefix(), {2, 250});
  for (const Entry& e : entries) {
    NodeRecord& work = by_record.state.node_work_record;
    work = common::NewNodeRecord(e.address, net, "03-07-1993");
    work.system_name = common::FixedText(e.system, 25);
    work.sysop_name = common::FixedText(e.sysop, 25);
    work.system_state = e.state;
    work.hub_flag = e.hub;
    work.nodelist_line = common::FixedText(e.line, 120);
    const WriteResult expected = WriteNodeRecord(by_record.state, WriteMode::kAddOnly);
    EXPECT_EQ(AddEncodedRecord(
                  database, new_record.Fill(e.address, e.system, e.sysop, e.state, e.hub, e.line),
                  nullptr),
              expected)
        << common::FormatAddress(e.address);
  }
  EXPECT_EQ(by_bytes.dir.Read(kNodeFile), by_record.dir.Read(kNodeFile));
  EXPECT_EQ(by_bytes.dir.Read(kIndexFile), by_record.dir.Read(kIndexFile));
  EXPECT_EQ(StoredRecord(by_bytes, 1).periodic_charge, 12.34f);
}

TEST(RebuildNetIndex, RestoresEveryLiveRecordAndClearsTheFlag) {
  TestState t;
  InterruptedNet net(t);
  RebuildNetIndex(t.state, {2, 250});

  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({{1, 8}, {6, 4}, {10, 5}}, {2, 7}));
  EXPECT_EQ(t.dir.Read(kReferenceFile), kRebuiltReferenceList);
  for (NodeAddress address : {Node(0), Node(5), Node(9), Point(5, 1), Point(9, 1)}) {
    EXPECT_TRUE(Find(t, address)) << common::FormatAddress(address);
  }
  EXPECT_FALSE(Find(t, Node(7)));
  EXPECT_FALSE(Find(t, Point(5, 2)));

  common::NetConfigRecord stored;
  ASSERT_TRUE(common::ReadNetConfig(t.dir.prefix(), {2, 250}, stored));
  EXPECT_EQ(stored.rebuild_flag, 0.0f);
  EXPECT_EQ(stored.default_cost_basis, 3);
  EXPECT_EQ(t.state.node_work_record.address, Node(0));         // the file's last record
  EXPECT_EQ(t.state.node_compare_record.address, Point(9, 1));  // the list's last record
}

TEST(RebuildNetIndex, RepairsOnlyTheEmptyFields) {
  TestState t;
  InterruptedNet net(t);
  const std::string before = t.dir.Read(kNodeFile);
  RebuildNetIndex(t.state, {2, 250});

  NodeRecord expected = net.records[4];
  expected.echo_feed_address = NodeAddress{0, 0, -1, 0};
  expected.alternate_address = NodeAddress{0, 7, -1, 7};
  expected.contact_address = Node(9);
  expected.cost_basis = 3;
  expected.fixed_fee_flag = 2;
  EXPECT_EQ(StoredRecord(t, 5), expected);
  // Every other record is byte for byte as it was, reserved bytes included.
  const std::string after = t.dir.Read(kNodeFile);
  const size_t size = common::kNodeRecordSize;
  EXPECT_EQ(after.substr(0, 4 * size), before.substr(0, 4 * size));
  EXPECT_EQ(after.substr(5 * size), before.substr(5 * size));
}

// A net whose default cost basis is 0 has nothing to give a record whose own is 0.
TEST(RebuildNetIndex, ZeroDefaultLeavesZeroCostBasis) {
  TestState t;
  NodeRecord record = Record(Node(1));
  record.cost_basis = 0;
  t.dir.Write(kNodeFile, NodeFileBytes({record}));
  common::ReadNetConfig(t.dir.prefix(), {2, 250}, t.state.config_buffer);
  t.state.config_buffer.default_cost_basis = 0;
  RebuildNetIndex(t.state, {2, 250});
  EXPECT_EQ(StoredRecord(t, 1).cost_basis, 0);
}

// The index and the reference list are written in place, only when they differ: a second
// rebuild writes nothing but the net's record, and a longer old list is cut to the new one.
TEST(RebuildNetIndex, WritesInPlaceOnlyWhatDiffers) {
  TestState t;
  InterruptedNet net(t);
  RebuildNetIndex(t.state, {2, 250});
  {
    platform::ScopedFileFaults faults;
    RebuildNetIndex(t.state, {2, 250});
    EXPECT_EQ(faults.operations(), 1);  // the RebuildFlag, in TALLYMAN.CFG
  }
  t.dir.Write(kReferenceFile, kRebuiltReferenceList + std::string("a line of an older list\r\n"));
  RebuildNetIndex(t.state, {2, 250});
  EXPECT_EQ(t.dir.Read(kReferenceFile), kRebuiltReferenceList);
  EXPECT_EQ(t.dir.LeftTemporaries(), std::vector<std::string>{});
}

TEST(RebuildNetIndex, EmptyNodeFileGivesEmptyIndexAndList) {
  TestState t;
  t.dir.Write(kIndexFile, IndexBytes({{3, 3}}, {1, 2}));
  RebuildNetIndex(t.state, {2, 250});
  EXPECT_EQ(t.dir.Read(kIndexFile), std::string(20000, '\0'));
  EXPECT_EQ(t.dir.Read(kReferenceFile), "");
  EXPECT_EQ(t.dir.Size(kNodeFile), 0);
}

// The buffer may hold the record of the net worked on before; its settings must not be stored
// under the rebuilt net's key.
TEST(RebuildNetIndex, ReadsTheNetsOwnRecordWhenTheBufferHoldsAnother) {
  TestState t;
  InterruptedNet net(t);
  common::ReadNetConfig(t.dir.prefix(), {1, 105}, t.state.config_buffer);
  t.state.config_buffer.default_cost_basis = 1;
  RebuildNetIndex(t.state, {2, 250});
  EXPECT_EQ(StoredRecord(t, 5).cost_basis, 3);
  common::NetConfigRecord stored;
  ASSERT_TRUE(common::ReadNetConfig(t.dir.prefix(), {2, 250}, stored));
  EXPECT_EQ(stored.default_cost_basis, 3);
  EXPECT_EQ(stored.rebuild_flag, 0.0f);
}

TEST(RebuildNetIndex, StartUpRepairsTheCurrentNet) {
  TestState t({"ENTER", "ESC"});
  common::NetConfigRecord global;
  common::ReadNetConfig(t.dir.prefix(), {0, 0}, global);
  global.net_address = NodeAddress{2, 250, 0, 0};
  SaveNetConfig(t.dir.prefix(), {0, 0}, global);
  InterruptedNet net(t);

  EXPECT_EQ(RunTallyman(t.state), 0);
  EXPECT_NE(t.plain.output().find("The database index files are corrupted -- Rebuilding index "
                                  "files...\n"),
            std::string::npos);
  EXPECT_EQ(t.dir.Read(kIndexFile), IndexBytes({{1, 8}, {6, 4}, {10, 5}}, {2, 7}));
  EXPECT_EQ(t.dir.Read(kReferenceFile), kRebuiltReferenceList);
  common::NetConfigRecord stored;
  ASSERT_TRUE(common::ReadNetConfig(t.dir.prefix(), {2, 250}, stored));
  EXPECT_EQ(stored.rebuild_flag, 0.0f);
}

// The start-up repair of an interrupted compilation: the net's node file, index and reference
// list are written again whole and flushed to disk before the flag is cleared, and the
// configuration is flushed after that. A stop at any step before leaves the flag set.
TEST(RebuildNetIndex, StartUpRepairFlushesTheNetBeforeClearingItsFlag) {
  auto set_up = [](TestState& t) {
    common::NetConfigRecord global;
    common::ReadNetConfig(t.dir.prefix(), {0, 0}, global);
    global.net_address = NodeAddress{2, 250, 0, 0};
    SaveNetConfig(t.dir.prefix(), {0, 0}, global);
    InterruptedNet net(t);
  };
  struct Operation {
    platform::FileOperation operation;
    std::string name;
    float flag;  // the net's RebuildFlag as stored when the run stopped there
  };
  std::vector<Operation> operations;
  for (int64_t k = 1;; ++k) {
    TestState t({"ENTER", "ESC"});
    set_up(t);
    try {
      platform::ScopedFileFaults faults;
      faults.StopAt(k);
      RunTallyman(t.state);
      break;
    } catch (const platform::SimulatedCrash& crash) {
      common::NetConfigRecord stored;
      common::ReadNetConfig(t.dir.prefix(), {2, 250}, stored);
      operations.push_back(Operation{crash.operation,
                                     crash.host_path.substr(crash.host_path.rfind('/') + 1),
                                     stored.rebuild_flag});
    }
  }
  auto last = [&operations](platform::FileOperation operation, const std::string& name) {
    size_t found = operations.size();
    for (size_t i = 0; i < operations.size(); ++i) {
      if (operations[i].operation == operation && operations[i].name == name) found = i;
    }
    return found;
  };
  using platform::FileOperation;
  size_t cleared = operations.size();
  for (size_t i = 0; i < operations.size(); ++i) {
    if (operations[i].flag == 0.0f) {
      cleared = i;
      break;
    }
  }
  ASSERT_LT(cleared, operations.size());
  for (const char* name : {kNodeFile, kIndexFile, kReferenceFile}) {
    // Written again and flushed before.
    EXPECT_LT(last(FileOperation::kWrite, name), cleared) << name;
    EXPECT_LT(last(FileOperation::kSync, name), cleared) << name;
  }
  // The stop at the flush of the configuration finds the flag cleared already.
  EXPECT_GE(last(FileOperation::kSync, common::kConfigFileName), cleared);
  for (size_t i = cleared; i < operations.size(); ++i) {
    EXPECT_EQ(operations[i].flag, 0.0f) << i;
  }
}

// The start-up repair failing or stopped at every step (a crash, a full or broken disk, a torn
// write): the flag stays set until the repaired files are flushed, so the next start repairs the
// net again and leaves the index and reference list of an uninterrupted repair.
// Each fault a test of its own, so that the four run side by side.
class StartUpRepairFaultSweep : public ::testing::TestWithParam<platform::FileFault> {};

TEST_P(StartUpRepairFaultSweep, StoppedAtEveryStepIsDoneAgainByTheNextStart) {
  const platform::FileFault fault[] = {GetParam()};
  std::optional<TestState> t;
  auto setup = [&t] {
    t.emplace(std::vector<std::string>{"ENTER", "ESC", "ESC", "ESC"});
    common::NetConfigRecord global;
    common::ReadNetConfig(t->dir.prefix(), {0, 0}, global);
    global.net_address = NodeAddress{2, 250, 0, 0};
    SaveNetConfig(t->dir.prefix(), {0, 0}, global);
    InterruptedNet net(*t);
  };
  const int64_t steps = testing_support::SweepFileFaults(
      setup, [&t] { RunTallyman(t->state); },
      [&t](const testing_support::FaultedRun& run) {
        common::NetConfigRecord stored;
        ASSERT_TRUE(common::ReadNetConfig(t->dir.prefix(), {2, 250}, stored));
        if (stored.rebuild_flag == 0.0f) {
          // Cleared only after the flushes: the repaired files are whole.
          EXPECT_EQ(t->dir.Read(kIndexFile), IndexBytes({{1, 8}, {6, 4}, {10, 5}}, {2, 7}))
              << run.Name();
        }
        TestState again({"ENTER", "ESC"});
        again.state.data_dir = t->dir.prefix();
        EXPECT_EQ(RunTallyman(again.state), 0) << run.Name();
        EXPECT_EQ(t->dir.Read(kIndexFile), IndexBytes({{1, 8}, {6, 4}, {10, 5}}, {2, 7}))
            << run.Name();
        EXPECT_EQ(t->dir.Read(kReferenceFile), kRebuiltReferenceList) << run.Name();
        ASSERT_TRUE(common::ReadNetConfig(t->dir.prefix(), {2, 250}, stored));
        EXPECT_EQ(stored.rebuild_flag, 0.0f) << run.Name();
        EXPECT_EQ(t->dir.LeftTemporaries(), std::vector<std::string>{}) << run.Name();
      },
      {.faults = fault, .handles_failures = true});
  EXPECT_GT(steps, 10);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, StartUpRepairFaultSweep,
                         ::testing::ValuesIn(platform::kEveryFileFault),
                         [](const ::testing::TestParamInfo<platform::FileFault>& fault) {
                           return std::string(testing_support::FileFaultTestName(fault.param));
                         });

}  // namespace
}  // namespace billing
