#include "reports/index_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/record_bytes.h"
#include "testing/temp_dir.h"

namespace reports {
namespace {

using testing_support::TempDir;

constexpr int64_t kRecordSize = 4096;

// A node file whose record n starts with the byte n, and a trailing part of a fourth record.
void WriteNodeFile(const TempDir& dir) {
  std::string bytes;
  for (char n = 1; n <= 3; ++n) bytes += std::string(size_t(kRecordSize), n);
  bytes += std::string(100, 4);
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

TEST(IndexWalk, VisitsEveryWordThatNamesAWholeRecordInIndexOrder) {
  TempDir dir;
  WriteNodeFile(dir);
  // Empty words, a word past the file, a negative one and one naming the partial record are
  // passed over; a record named twice is visited twice; the odd last byte is no word.
  dir.Write("N.IDX", IndexBytes({2, 0, 3, 5, -2, 4, 1, 0, 2}) + std::string(1, '\x01'));
  EXPECT_EQ(Walk(dir), (std::vector<int>{2, 3, 1, 2}));
}

TEST(IndexWalk, EmptyIndexVisitsNothing) {
  TempDir dir;
  WriteNodeFile(dir);
  dir.Write("N.IDX", "");
  EXPECT_TRUE(Walk(dir).empty());
}

}  // namespace
}  // namespace reports
