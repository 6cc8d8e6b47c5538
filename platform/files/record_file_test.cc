#include "platform/files/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>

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

// A file that is only read is opened for reading only, so that one the user may not write still
// serves; a missing one is created empty as before.
TEST(RecordFile, ReadOrCreateOpensAnExistingFileForReadingOnly) {
  testing_support::TempDir dir;
  dir.Write("R.DAT", "0123");
  const RecordFile existing(dir.File("R.DAT"), 2, RecordFile::Mode::kReadOrCreate);
  EXPECT_EQ(fcntl(existing.descriptor().get(), F_GETFL) & O_ACCMODE, O_RDONLY);
  EXPECT_EQ(existing.RecordCount(), 2);
  const RecordFile missing(dir.File("NEW.DAT"), 2, RecordFile::Mode::kReadOrCreate);
  EXPECT_TRUE(dir.Exists("NEW.DAT"));
  EXPECT_EQ(missing.length_bytes(), 0);
}

}  // namespace
}  // namespace platform
