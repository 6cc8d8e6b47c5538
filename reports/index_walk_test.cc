#include "reports/index_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "platform/files/failure.h"
#include "testing/temp_dir.h"

namespace reports {
namespace {

using testing_support::TempDir;

constexpr int64_t kRecordSize = 4096;

// A node file of `records` records, record n starting with the byte n, and `tail` bytes more.
void WriteNodeFile(const TempDir& dir, int records = 3, size_t tail = 0) {
  std::string bytes;
  for (char n = 1; n <= records; ++n) bytes += std::string(size_t(kRecordSize), n);
  bytes += std::string(tail, 9);
  dir.Write("N.NOD", bytes);
}

std::string IndexBytes(const std::vector<int16_t>& words) {
  std::vector<uint8_t> bytes(words.size() * 2);
  for (size_t k = 0; k < words.size(); ++k) common::PutInt16(bytes, 2 * k, words[k]);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<int> Walk(const TempDir& dir) {
  platform::RecordFile node_file(dir.File("N.NOD"), kRecordSize);
  platform::RecordFile node_index(dir.File("N.IDX"), 2);
  std::vector<int> visited;
  IndexWalk(node_file, node_index, [&](std::span<const uint8_t> record) {
    EXPECT_EQ(record.size(), size_t(kRecordSize));
    visited.push_back(record[0]);
  });
  return visited;
}

TEST(IndexWalk, VisitsEveryRecordTheWordsNameInIndexOrder) {
  TempDir dir;
  WriteNodeFile(dir);
  // Empty words are passed over; a record named twice is visited twice; the odd last byte is no
  // word.
  dir.Write("N.IDX", IndexBytes({2, 0, 3, 1, 0, 2}) + std::string(1, '\x01'));
  EXPECT_EQ(Walk(dir), (std::vector<int>{2, 3, 1, 2}));
}

TEST(IndexWalk, EmptyIndexVisitsNothing) {
  TempDir dir;
  WriteNodeFile(dir);
  dir.Write("N.IDX", "");
  EXPECT_TRUE(Walk(dir).empty());
}

// A record left out would misstate the report (a node cut off the end of its file would vanish
// from it): a cut node file or a word naming no record of it is a failure naming the node file,
// before any record is visited.
TEST(IndexWalk, ACutNodeFileOrAWordNamingNoRecordIsAFailureNamingIt) {
  struct Case {
    const char* what;
    size_t tail;  // bytes after the three records
    std::vector<int16_t> words;
    std::string named;  // what the failure says after the node file's path
  } cases[] = {
      {"the last record cut short", 100, {1, 2, 3}, "12388 bytes, not whole records of 4096"},
      {"a cut record no word names", 3096, {1, 2}, "15384 bytes, not whole records of 4096"},
      {"a word past the end", 0, {1, 4, 2}, "the index names record 4 of 3"},
      {"a negative word", 0, {1, 0, -2}, "the index names record -2 of 3"},
      {"the highest word", 0, {32767}, "the index names record 32767 of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteNodeFile(dir, 3, c.tail);
    dir.Write("N.IDX", IndexBytes(c.words));
    int visited = 0;
    platform::RecordFile node_file(dir.File("N.NOD"), kRecordSize);
    platform::RecordFile node_index(dir.File("N.IDX"), 2);
    try {
      IndexWalk(node_file, node_index, [&](std::span<const uint8_t>) { ++visited; });
      ADD_FAILURE() << "walked";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.code(), platform::kBadRecordNumber);
      EXPECT_EQ(failure.Subject(), dir.File("N.NOD") + ": " + c.named);
    }
    EXPECT_EQ(visited, 0);
  }
}

// A node file or index larger than a net's files can be is refused before it is read: a sparse
// file of 4 GiB is named at once (read whole, the index alone would take 4 GiB of memory).
TEST(IndexWalk, AFileLargerThanANetsFilesCanBeIsRefusedUnread) {
  struct Case {
    const char* file;
    int64_t length;
    bool refused;
  } cases[] = {
      {"N.NOD", int64_t{4} << 30, true},
      {"N.IDX", int64_t{4} << 30, true},
      {"N.NOD", common::kMostNodeFileBytes + kRecordSize, true},
      {"N.IDX", common::kMostNodeIndexBytes + 2, true},
      {"N.NOD", common::kMostNodeFileBytes, false},
      {"N.IDX", common::kMostNodeIndexBytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(c.length));
    TempDir dir;
    WriteNodeFile(dir);
    dir.Write("N.IDX", IndexBytes({1, 2, 3}));
    std::filesystem::resize_file(dir.File(c.file), static_cast<uintmax_t>(c.length));
    try {
      const std::vector<int> visited = Walk(dir);
      EXPECT_FALSE(c.refused);
      EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    } catch (const platform::Failure& failure) {
      EXPECT_TRUE(c.refused) << failure.what();
      EXPECT_EQ(failure.Subject(),
                dir.File(c.file) + ": " + std::to_string(c.length) + " bytes, more than " +
                    std::to_string(std::string(c.file) == "N.NOD" ? common::kMostNodeFileBytes
                                                                  : common::kMostNodeIndexBytes));
    }
  }
}

}  // namespace
}  // namespace reports
