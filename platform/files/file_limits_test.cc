#include "platform/files/file_limits.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/failure.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// A small file of the system read whole: up to its limit it is read, past it (a sparse file of
// 4 GiB, which read whole would take 4 GiB of memory) it is refused unread, named with its size.
TEST(ReadSmallFile, ReadsUpToItsLimitAndRefusesALargerFileUnread) {
  struct Case {
    int64_t length;
    bool refused;
  } cases[] = {
      {0, false},
      {kSmallFileMostBytes, false},
      {kSmallFileMostBytes + 1, true},
      {int64_t{4} << 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    dir.Write("DOMAIN.DAT", "");
    std::filesystem::resize_file(dir.File("DOMAIN.DAT"), static_cast<uintmax_t>(c.length));
    try {
      EXPECT_EQ(static_cast<int64_t>(ReadSmallFile(dir.File("DOMAIN.DAT")).size()), c.length);
      EXPECT_FALSE(c.refused);
    } catch (const Failure& failure) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(failure.code(), kFileTooLarge);
      EXPECT_EQ(failure.Subject(), dir.File("DOMAIN.DAT") + ": " + std::to_string(c.length) +
                                       " bytes, more than 1048576");
    }
  }
}

TEST(ReadSmallFile, AMissingFileIsNotFound) {
  TempDir dir;
  try {
    ReadSmallTextLines(dir.File("POINTNET.DAT"));
    ADD_FAILURE() << "read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kFileNotFound);
  }
}

}  // namespace
}  // namespace platform
