#include "common/records/node_index.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <vector>

#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "platform/files/file_limits.h"
#include "platform/files/record_file.h"
#include "testing/temp_dir.h"

namespace common {
namespace {

using testing_support::TempDir;

constexpr float kZone = 2;
constexpr float kNet = 250;
constexpr char kNodeFile[] = "N4F1A.NOD";
constexpr char kIndexFile[] = "N4F1A.IDX";

NodeRecord Record(NodeAddress address, std::string_view sysop = "", int16_t deleted_flag = 0) {
  NodeRecord record;
  record.address = address;
  record.sysop_name = FixedText(sysop, 25);
  record.deleted_flag = deleted_flag;
  return record;
}

NodeAddress Node(int16_t node) { return NodeAddress{2, 250, node, 0}; }
NodeAddress Point(int16_t node, int16_t point) { return NodeAddress{2, 250, node, point}; }

std::string NodeFileBytes(const std::vector<NodeRecord>& records) {
  std::string bytes;
  std::vector<uint8_t> encoded(kNodeRecordSize);
  for (const NodeRecord& record : records) {
    EncodeNodeRecord(record, encoded);
    bytes.append(encoded.begin(), encoded.end());
  }
  return bytes;
}

// An index with the given slots (word number -> record) and point area.
std::string IndexBytes(const std::map<int, int16_t>& slots, const std::vector<int16_t>& points) {
  std::string bytes(kNodeSlotBytes + 2 * points.size(), '\0');
  auto put = [&bytes](size_t word_number, int16_t value) {
    bytes[2 * (word_number - 1)] = static_cast<char>(value & 0xFF);
    bytes[2 * (word_number - 1) + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  for (auto [word_number, record] : slots) put(static_cast<size_t>(word_number), record);
  for (size_t i = 0; i < points.size(); ++i) put(kNodeSlotCount + 1 + i, points[i]);
  return bytes;
}

struct Lookup {
  bool found = false;
  NodeRecord compare;
};

Lookup Find(const TempDir& dir, NodeAddress address, RecordKeyCache* keys = nullptr) {
  Lookup lookup;
  lookup.compare.sysop_name = FixedText("UNTOUCHED", 25);
  lookup.found = FindNodeRecord(dir.prefix(), Record(address), lookup.compare, keys);
  return lookup;
}

TEST(NodeFileNames, AreNetKeyNamesInTheDataDirectory) {
  EXPECT_EQ(NodeFileName("C:\\TALLY\\", {2, 250}), "C:\\TALLY\\N4F1A.NOD");
  EXPECT_EQ(NodeIndexFileName("/d/", {1, 105}), "/d/N2779.IDX");
  EXPECT_EQ(ReferenceListFileName("", {2, 250}), "N4F1A.REF");
}

TEST(FindNodeRecord, MissingIndexIsCreatedAsTwentyThousandZeroBytes) {
  TempDir dir;
  EXPECT_FALSE(Find(dir, Node(1)).found);
  EXPECT_EQ(dir.Read(kIndexFile), std::string(20000, '\0'));
  EXPECT_EQ(dir.Size(kNodeFile), 0);
}

TEST(FindNodeRecord, ShortIndexWithoutRecordsBecomesTwentyThousandZeroBytes) {
  TempDir dir;
  dir.Write(kIndexFile, std::string(1000, '\x07'));
  EXPECT_FALSE(Find(dir, Node(1)).found);
  EXPECT_EQ(dir.Read(kIndexFile), std::string(20000, '\0'));
}

// A short index must not hide the records the node file holds: the next new record would
// otherwise be a second account for a node that has one.
TEST(FindNodeRecord, ShortIndexIsRebuiltFromTheNodeFile) {
  for (const char* damage : {"short", "missing"}) {
    TempDir dir;
    dir.Write(kNodeFile, NodeFileBytes({Record(Node(5), "OLD FIVE"), Record(Point(5, 1), "P1"),
                                        Record(Node(7), "GONE", -1), Record(Node(5), "NEW FIVE"),
                                        Record(Point(5, 2), "P2")}));
    if (std::string(damage) == "short") dir.Write(kIndexFile, std::string(1000, '\0'));
    Lookup five = Find(dir, Node(5));
    EXPECT_TRUE(five.found) << damage;
    EXPECT_EQ(TrimText(five.compare.sysop_name), "NEW FIVE") << damage;
    EXPECT_TRUE(Find(dir, Point(5, 2)).found) << damage;
    EXPECT_FALSE(Find(dir, Node(7)).found) << damage;
    EXPECT_EQ(dir.Read(kIndexFile), IndexBytes({{6, 4}}, {2, 5})) << damage;
  }
}

TEST(FindNodeRecord, NodeZeroUsesWordOneAndNode9999TheLastSlot) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Node(0), "ZERO"), Record(Node(9999), "LAST")}));
  dir.Write(kIndexFile, IndexBytes({{1, 1}, {10000, 2}}, {}));
  EXPECT_EQ(TrimText(Find(dir, Node(0)).compare.sysop_name), "ZERO");
  EXPECT_EQ(TrimText(Find(dir, Node(9999)).compare.sysop_name), "LAST");
  EXPECT_FALSE(Find(dir, Node(1)).found);
  EXPECT_FALSE(Find(dir, Node(9998)).found);
}

// The slot alone decides: the stored address is not compared.
TEST(FindNodeRecord, NodeLookupDoesNotCompareAddresses) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Node(9), "NINE")}));
  dir.Write(kIndexFile, IndexBytes({{6, 1}}, {}));
  Lookup lookup = Find(dir, Node(5));
  EXPECT_TRUE(lookup.found);
  EXPECT_EQ(lookup.compare.address, Node(9));
}

TEST(FindNodeRecord, DeletedNodeIsNotFoundButIsRead) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Node(3), "DELETED", -1)}));
  dir.Write(kIndexFile, IndexBytes({{4, 1}}, {}));
  Lookup lookup = Find(dir, Node(3));
  EXPECT_FALSE(lookup.found);
  EXPECT_EQ(TrimText(lookup.compare.sysop_name), "DELETED");
}

// Words that name no record of the file are empty: they are never read, and compare keeps what
// it held.
TEST(FindNodeRecord, WordsNamingNoRecordAreEmpty) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Point(4, 1), "ONE")}));
  dir.Write(kIndexFile, IndexBytes({{2, 2}, {3, -5}}, {9, -1, 1}));
  for (NodeAddress address : {Node(1), Node(2)}) {
    Lookup lookup = Find(dir, address);
    EXPECT_FALSE(lookup.found);
    EXPECT_EQ(TrimText(lookup.compare.sysop_name), "UNTOUCHED");
  }
  EXPECT_TRUE(Find(dir, Point(4, 1)).found);
}

// Node numbers without a slot would read the point area (10000 is word 10001, the first point
// word) or before the index; they find nothing and leave compare alone.
TEST(FindNodeRecord, NodeNumbersWithoutSlotFindNothing) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Point(1, 1), "POINT")}));
  dir.Write(kIndexFile, IndexBytes({}, {1}));
  for (int16_t node : {int16_t{10000}, int16_t{-1}, int16_t{32767}}) {
    Lookup lookup = Find(dir, Node(node));
    EXPECT_FALSE(lookup.found) << node;
    EXPECT_EQ(TrimText(lookup.compare.sysop_name), "UNTOUCHED") << node;
  }
}

TEST(FindNodeRecord, PointMatchesOnAllFourAddressParts) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Point(4, 7), "RIGHT")}));
  dir.Write(kIndexFile, IndexBytes({}, {1}));
  struct Case {
    NodeAddress address;
    bool found;
  };
  const Case cases[] = {
      {{2, 250, 4, 7}, true},  {{3, 250, 4, 7}, false}, {{2, 251, 4, 7}, false},
      {{2, 250, 5, 7}, false}, {{2, 250, 4, 8}, false},
  };
  for (const Case& c : cases) {
    for (bool cached : {false, true}) {
      RecordKeyCache keys;
      EXPECT_EQ(Find(dir, c.address, cached ? &keys : nullptr).found, c.found)
          << FormatAddress(c.address) << (cached ? " cached" : "");
    }
  }
}

// The first live match in point-area order wins; deleted points (flag -1, or zone 0 as a
// deleting write leaves them) never match.
TEST(FindNodeRecord, PointSearchSkipsDeletedPoints) {
  TempDir dir;
  NodeRecord zeroed = Record(Point(4, 1), "ZEROED");
  zeroed.address.zone = 0;
  dir.Write(kNodeFile, NodeFileBytes({zeroed, Record(Point(4, 1), "FLAGGED", -1),
                                      Record(Point(4, 1), "LIVE"), Record(Point(4, 1), "LATER")}));
  dir.Write(kIndexFile, IndexBytes({}, {0, 1, 2, 3, 4}));
  for (bool cached : {false, true}) {
    RecordKeyCache keys;
    Lookup lookup = Find(dir, Point(4, 1), cached ? &keys : nullptr);
    EXPECT_TRUE(lookup.found);
    EXPECT_EQ(TrimText(lookup.compare.sysop_name), "LIVE");
  }
  dir.Write(kIndexFile, IndexBytes({}, {1, 2}));
  EXPECT_FALSE(Find(dir, Point(4, 1)).found);
}

// A cache never turns a changed record into a false hit, and one used for another net forgets
// what it knew.
TEST(FindNodeRecord, CacheFollowsRecordsWrittenBehindItsBack) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Point(4, 1), "ONE")}));
  dir.Write(kIndexFile, IndexBytes({}, {1}));
  RecordKeyCache keys;
  EXPECT_TRUE(Find(dir, Point(4, 1), &keys).found);
  NodeRecord deleted = Record(Point(4, 1), "ONE");
  deleted.address.zone = 0;
  dir.Write(kNodeFile, NodeFileBytes({deleted}));
  EXPECT_FALSE(Find(dir, Point(4, 1), &keys).found);

  // A cache that learnt record 1 of another net must not skip this net's record 1.
  dir.Write(kNodeFile, NodeFileBytes({Record(Point(4, 1), "ONE")}));
  dir.Write("N2779.NOD", NodeFileBytes({Record(NodeAddress{1, 105, 4, 1}, "OTHER")}));
  dir.Write("N2779.IDX", IndexBytes({}, {1}));
  EXPECT_TRUE(Find(dir, NodeAddress{1, 105, 4, 1}, &keys).found);
  EXPECT_TRUE(Find(dir, Point(4, 1), &keys).found);
}

TEST(IndexBuilder, IndexesLiveRecordsInRecordOrder) {
  IndexBuilder builder;
  builder.Add(1, Node(5), 0);
  builder.Add(2, Point(5, 1), 0);
  builder.Add(3, Node(5), 0);                    // a later record of node 5 wins
  builder.Add(4, Node(6), -1);                   // deleted
  builder.Add(5, NodeAddress{0, 250, 5, 2}, 0);  // a deleted point
  builder.Add(6, Node(10000), 0);                // no slot: never into the point area
  builder.Add(7, Point(0, 9), 0);
  std::vector<int16_t> expected(kNodeSlotCount, 0);
  expected[5] = 3;
  expected.push_back(2);
  expected.push_back(7);
  EXPECT_EQ(builder.words(), expected);
  EXPECT_EQ(builder.FileBytes(), IndexBytes({{6, 3}}, {2, 7}));
}

TEST(NodeDatabase, AppendedPointWordGoesOverATrailingOddByte) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Point(1, 1)), Record(Point(1, 2))}));
  dir.Write(kIndexFile, IndexBytes({}, {1}) + '\x05');
  {
    NodeDatabase database(dir.prefix(), {kZone, kNet});
    database.AppendPointWord(2);
  }
  EXPECT_EQ(dir.Read(kIndexFile), IndexBytes({}, {1, 2}));
  EXPECT_TRUE(Find(dir, Point(1, 2)).found);
}

NodeDatabase Open(const TempDir& dir, NodeDatabase::Reads reads) {
  return NodeDatabase(
      platform::RecordFile(NodeFileName(dir.prefix(), {kZone, kNet}), kNodeRecordSize),
      platform::RecordFile(NodeIndexFileName(dir.prefix(), {kZone, kNet}), 2), reads);
}

std::string SysopOf(std::span<const uint8_t> record) {
  return TrimText(GetText(record, kSysopNameOffset, kNameWidth));
}

// Held writes reach the files only at Flush, records before the index, and read back from
// memory meanwhile: a lookup, a replacement and a point search all see the held records. A
// database that reads from memory sees every write the same way, and leaves the same files.
TEST(NodeDatabase, HeldWritesReadBackAndReachTheFilesAtFlush) {
  for (NodeDatabase::Reads reads :
       {NodeDatabase::Reads::kFromFile, NodeDatabase::Reads::kFromMemory}) {
    const bool memory = reads == NodeDatabase::Reads::kFromMemory;
    TempDir dir;
    dir.Write(kNodeFile, NodeFileBytes({Record(Node(1), "STORED")}));
    dir.Write(kIndexFile, IndexBytes({{2, 1}}, {}));
    NodeDatabase database = Open(dir, reads);
    database.HoldWrites();
    database.WriteRecord(2, Record(Node(7), "HELD"), nullptr);
    database.SetSlot(7, 2);
    database.WriteRecord(3, Record(Point(7, 1), "POINT"), nullptr);
    database.AppendPointWord(3);
    database.WriteRecord(2, Record(Node(7), "REPLACED"), nullptr);
    database.WriteRecord(1, Record(Node(1), "IN PLACE"), nullptr);
    const std::array<uint8_t, 2> deleted{0xFF, 0xFF};
    database.WriteRecordField(3, kDeletedFlagOffset, deleted);  // held: reaches the file at Flush
    EXPECT_EQ(dir.Size(kNodeFile), kNodeRecordSize) << memory;
    EXPECT_EQ(dir.Read(kIndexFile), IndexBytes({{2, 1}}, {})) << memory;

    NodeRecord work = Record(Node(7));
    NodeRecord compare;
    ASSERT_TRUE(FindNodeRecord(database, work, compare)) << memory;
    EXPECT_EQ(TrimText(compare.sysop_name), "REPLACED") << memory;
    EXPECT_EQ(database.FindPoint(Point(7, 1), nullptr), 0) << memory;
    EXPECT_EQ(database.NextRecordNumber(), 4) << memory;
    std::array<uint8_t, kNodeRecordSize> buffer{};
    EXPECT_EQ(SysopOf(database.RecordBytes(1, buffer)), "IN PLACE") << memory;
    EXPECT_EQ(SysopOf(database.RecordBytes(2, buffer)), "REPLACED") << memory;

    database.Flush();
    NodeRecord deleted_point = Record(Point(7, 1), "POINT", -1);
    EXPECT_EQ(dir.Read(kIndexFile), IndexBytes({{2, 1}, {8, 2}}, {3})) << memory;
    EXPECT_EQ(dir.Read(kNodeFile), NodeFileBytes({Record(Node(1), "IN PLACE"),
                                                  Record(Node(7), "REPLACED"), deleted_point}))
        << memory;
    std::vector<std::string> visited;
    database.ForEachRecord([&visited](int64_t, std::span<const uint8_t> record) {
      visited.push_back(SysopOf(record));
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"IN PLACE", "REPLACED", "POINT"})) << memory;
  }
}

// A database that reads from memory reads the node file once, when it opens: what another
// writer changes afterwards is not seen, while a database reading from the file sees it.
TEST(NodeDatabase, ReadsFromMemoryTheFileAsItWasOpened) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Node(1), "FIRST")}));
  dir.Write(kIndexFile, IndexBytes({{2, 1}}, {}));
  NodeDatabase memory = Open(dir, NodeDatabase::Reads::kFromMemory);
  NodeDatabase file = Open(dir, NodeDatabase::Reads::kFromFile);
  dir.Write(kNodeFile, NodeFileBytes({Record(Node(1), "CHANGED")}));
  std::array<uint8_t, kNodeRecordSize> buffer{};
  EXPECT_EQ(SysopOf(memory.RecordBytes(1, buffer)), "FIRST");
  EXPECT_EQ(SysopOf(file.RecordBytes(1, buffer)), "CHANGED");
}

// A node file or index longer than a net's files can be (a sparse 4 GiB file; a node file read
// into memory would take all of it) is refused before anything is read or written, naming it;
// files of the most a net can hold open.
TEST(NodeDatabase, AFileLongerThanANetsFilesCanBeIsRefusedUnread) {
  struct Case {
    const char* file;
    int64_t length;
    bool refused;
  } cases[] = {
      {kNodeFile, int64_t{4} << 30, true},       {kIndexFile, int64_t{4} << 30, true},
      {kNodeFile, kMostNodeFileBytes + 1, true}, {kIndexFile, kMostNodeIndexBytes + 1, true},
      {kNodeFile, kMostNodeFileBytes, false},    {kIndexFile, kMostNodeIndexBytes, false},
  };
  for (const Case& c : cases) {
    for (NodeDatabase::Reads reads :
         {NodeDatabase::Reads::kFromFile, NodeDatabase::Reads::kFromMemory}) {
      SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(c.length));
      TempDir dir;
      dir.Write(kNodeFile, NodeFileBytes({Record(Node(1), "FIRST")}));
      dir.Write(kIndexFile, IndexBytes({{2, 1}}, {}));
      std::filesystem::resize_file(dir.File(c.file), static_cast<uintmax_t>(c.length));
      try {
        NodeDatabase database = Open(dir, reads);
        EXPECT_FALSE(c.refused);
        EXPECT_EQ(database.SlotRecord(1), 1);
      } catch (const platform::Failure& failure) {
        EXPECT_TRUE(c.refused);
        EXPECT_EQ(failure.code(), platform::kFileTooLarge);
        EXPECT_EQ(failure.Subject().substr(0, dir.File(c.file).size() + 2),
                  dir.File(c.file) + ": ");
      }
      EXPECT_EQ(dir.Size(c.file), c.length);
    }
  }
  // Through a lookup, as every screen of the billing program makes one.
  TempDir dir;
  dir.Write(kNodeFile, "");
  std::filesystem::resize_file(dir.File(kNodeFile), uintmax_t{4} << 30);
  EXPECT_THROW(Find(dir, Node(1)), platform::Failure);
  EXPECT_EQ(dir.Size(kNodeFile), int64_t{4} << 30);
}

// The index is written whole only when it differs from the one held, and a shorter one cuts the
// file to its length.
TEST(NodeDatabase, ReplaceIndexWritesOnlyADifferentIndex) {
  TempDir dir;
  dir.Write(kNodeFile, NodeFileBytes({Record(Point(1, 1)), Record(Point(1, 2))}));
  const std::string two_points = IndexBytes({}, {1, 2});
  dir.Write(kIndexFile, two_points);
  NodeDatabase database = Open(dir, NodeDatabase::Reads::kFromMemory);
  auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  {
    platform::ScopedFileFaults faults;
    database.ReplaceIndex(bytes(two_points));
    EXPECT_EQ(faults.operations(), 0);
  }
  const std::string one_point = IndexBytes({}, {2});
  database.ReplaceIndex(bytes(one_point));
  EXPECT_EQ(dir.Read(kIndexFile), one_point);
  EXPECT_EQ(database.FindPoint(Point(1, 1), nullptr), 0);
  EXPECT_EQ(database.FindPoint(Point(1, 2), nullptr), 2);
}

}  // namespace
}  // namespace common
