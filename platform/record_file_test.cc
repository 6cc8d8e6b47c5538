#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(RecordFile, RecordsByNumberAndPartialTail) {
  testing_support::TempDir dir;
  RecordFile file(dir.File("R.DAT"), 4);
  EXPECT_EQ(file.RecordCount(), 0);
  std::array<uint8_t, 4> one{1, 1, 1, 1}, three{3, 3, 3, 3}, read{};
  file.WriteRecord(1, one);
  file.WriteRecord(3, three);
  EXPECT_EQ(file.RecordCount(), 3);
  EXPECT_TRUE(file.ReadRecord(2, read));
  EXPECT_EQ(read, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(file.ReadRecord(3, read));
  EXPECT_EQ(read, three);
  EXPECT_FALSE(file.ReadRecord(4, read));
  std::array<uint8_t, 2> tail{9, 9};
  file.WriteBytes(12, tail);
  EXPECT_EQ(file.RecordCount(), 3);  // a trailing part of a record does not count
  EXPECT_EQ(file.length_bytes(), 14);
}

TEST(RecordFile, CreateEmptyTruncates) {
  testing_support::TempDir dir;
  dir.Write("R.DAT", "0123456789");
  RecordFile file(dir.File("R.DAT"), 2, RecordFile::Mode::kCreateEmpty);
  EXPECT_EQ(file.length_bytes(), 0);
}

// A temporary of a known name never writes through a link planted under that name.
TEST(RecordFile, CreateFreshRemovesWhatStandsUnderTheNameAndFollowsNoLink) {
  testing_support::TempDir dir;
  testing_support::TempDir elsewhere;
  elsewhere.Write("victim", "precious");
  std::filesystem::create_symlink(elsewhere.File("victim"), dir.File("TCFGTEMP.TMP"));
  {
    RecordFile file(dir.File("TCFGTEMP.TMP"), 2, RecordFile::Mode::kCreateFresh);
    const uint8_t bytes[2] = {1, 2};
    file.WriteRecord(1, bytes);
  }
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("TCFGTEMP.TMP")));
  EXPECT_EQ(dir.Read("TCFGTEMP.TMP"), std::string("\x01\x02", 2));
  EXPECT_EQ(elsewhere.Read("victim"), "precious");
  // An old temporary of the name is replaced by an empty one.
  RecordFile again(dir.File("TCFGTEMP.TMP"), 2, RecordFile::Mode::kCreateFresh);
  EXPECT_EQ(again.length_bytes(), 0);
}

}  // namespace
}  // namespace platform
