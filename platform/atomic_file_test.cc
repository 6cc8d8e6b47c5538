#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "platform/failure.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporary) {
  testing_support::TempDir dir;
  dir.Write("DOMAIN.DAT", "old");
  ReplaceFile(dir.File("DOMAIN.DAT"), "new contents");
  EXPECT_EQ(dir.Read("DOMAIN.DAT"), "new contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(ReplaceFile, FailedWriteKeepsTheOldFileAndNoTemporary) {
  testing_support::TempDir dir;
  dir.Write("DOMAIN.DAT", "old");
  // Files may not grow past 4 bytes: the write of the new contents fails half way.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &limited);
  EXPECT_THROW(ReplaceFile(dir.File("DOMAIN.DAT"), "new contents"), Failure);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(dir.Read("DOMAIN.DAT"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace platform
