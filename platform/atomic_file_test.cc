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

size_t EntryCount(const std::string& directory) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(directory),
                                           std::filesystem::directory_iterator()));
}

TEST(ReplaceFile, KeepsThePermissionBitsOfTheOldFile) {
  testing_support::TempDir dir;
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}, mode_t{0444}}) {
    dir.Write("AREASUM.DAT", "old");
    ::chmod(dir.File("AREASUM.DAT").c_str(), mode);
    ReplaceFile(dir.File("AREASUM.DAT"), "new");
    struct stat info;
    ASSERT_EQ(::stat(dir.File("AREASUM.DAT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(dir.Read("AREASUM.DAT"), "new");
    ::chmod(dir.File("AREASUM.DAT").c_str(), 0644);
  }
}

// A link stays a link: the file it names is replaced, wherever it lies, relative or absolute.
TEST(ReplaceFile, ReplacesTheTargetOfASymlink) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  dir.Write("real/AREASUM.DAT", "old");
  std::filesystem::create_symlink("real/AREASUM.DAT", dir.File("LINK1"));
  std::filesystem::create_symlink(dir.File("LINK1"), dir.File("AREASUM.DAT"));
  ReplaceFile(dir.File("AREASUM.DAT"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("AREASUM.DAT")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("LINK1")));
  EXPECT_EQ(dir.Read("real/AREASUM.DAT"), "new");
  EXPECT_EQ(EntryCount(dir.File("real")), 1u);
}

// Someone who can write into the data directory plants a link where a temporary name used to
// be: the file it points at is never written.
TEST(ReplaceFile, NeverFollowsALinkPlantedAtATemporaryName) {
  testing_support::TempDir dir;
  testing_support::TempDir elsewhere;
  elsewhere.Write("victim", "precious");
  dir.Write("AREASUM.DAT", "old");
  std::filesystem::create_symlink(elsewhere.File("victim"), dir.File("AREASUM.DAT.new~"));
  ReplaceFile(dir.File("AREASUM.DAT"), "new");
  EXPECT_EQ(dir.Read("AREASUM.DAT"), "new");
  EXPECT_EQ(elsewhere.Read("victim"), "precious");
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
