#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

// A derived file is replaced by rename as ReplaceFile does, except that one already holding the
// bytes is left untouched and an empty one is written in place: neither gets a new inode.
TEST(ReplaceDerivedFile, WritesOnlyWhatChangesAndRenamesOverContents) {
  testing_support::TempDir dir;
  struct stat before, after;
  dir.Write("N4F1A.REF", "");
  ::stat(dir.File("N4F1A.REF").c_str(), &before);
  ReplaceDerivedFile(dir.File("N4F1A.REF"), "first");
  ::stat(dir.File("N4F1A.REF").c_str(), &after);
  EXPECT_EQ(dir.Read("N4F1A.REF"), "first");
  EXPECT_EQ(after.st_ino, before.st_ino);

  ReplaceDerivedFile(dir.File("N4F1A.REF"), "first");
  ::stat(dir.File("N4F1A.REF").c_str(), &before);
  EXPECT_EQ(before.st_ino, after.st_ino);

  ReplaceDerivedFile(dir.File("N4F1A.REF"), "second");
  ::stat(dir.File("N4F1A.REF").c_str(), &after);
  EXPECT_EQ(dir.Read("N4F1A.REF"), "second");
  EXPECT_NE(after.st_ino, before.st_ino);

  ReplaceDerivedFile(dir.File("N4F1A.IDX"), "new");
  EXPECT_EQ(dir.Read("N4F1A.IDX"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(CreateFileExclusively, NeverReplacesAFile) {
  testing_support::TempDir dir;
  EXPECT_TRUE(CreateFileExclusively(dir.File("Z070509.TMZ"), "first"));
  EXPECT_FALSE(CreateFileExclusively(dir.File("Z070509.TMZ"), "second"));
  EXPECT_EQ(dir.Read("Z070509.TMZ"), "first");
  EXPECT_THROW(CreateFileExclusively(dir.File("NO/Z070509.TMZ"), "x"), Failure);
}

}  // namespace
}  // namespace platform
