#include "platform/files/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"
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

// Runs body in a child process under another user (uid, its own group gid, and the supplementary
// groups): whether body returned true. Needs root.
bool RunsAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(groups.size(), groups.data()) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0) {
      _exit(2);
    }
    bool done = false;
    try {
      done = body();
    } catch (const Failure&) {
    }
    _exit(done ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Owned {
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool operator==(const Owned&) const = default;
};

Owned OwnedOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
}

std::ostream& operator<<(std::ostream& out, const Owned& owned) {
  return out << owned.owner << ":" << owned.group << " " << std::oct << owned.mode << std::dec;
}

// A file that a mailer user and a billing user share keeps its owner and group when it is
// replaced, so that neither is locked out: root keeps both; another user, who may not give the
// file away, keeps its group when it is one of theirs, and its permission bits always.
TEST(ReplaceFile, KeepsTheOwnerAndGroupOfTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  constexpr uid_t kMailer = 41001;
  constexpr uid_t kBilling = 41002;
  constexpr uid_t kStranger = 41003;
  constexpr gid_t kFido = 42001;
  struct Case {
    const char* what;
    Owned before;
    uid_t writer;  // 0: root
    std::vector<gid_t> writer_groups;
    Owned after;
  } cases[] = {
      {"root", {kMailer, kFido, 0660}, 0, {}, {kMailer, kFido, 0660}},
      {"root, a file of root's own", {0, 0, 0640}, 0, {}, {0, 0, 0640}},
      {"the owner", {kMailer, kFido, 0664}, kMailer, {kFido}, {kMailer, kFido, 0664}},
      {"a user of the file's group",
       {kMailer, kFido, 0660},
       kBilling,
       {kFido},
       {kBilling, kFido, 0660}},
      {"a user of another group",
       {kMailer, kFido, 0666},
       kStranger,
       {},
       {kStranger, kStranger, 0666}},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    dir.Write("AREASUM.DAT", "old");
    const std::string file = dir.File("AREASUM.DAT");
    ASSERT_EQ(::chown(file.c_str(), c.before.owner, c.before.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.before.mode), 0);
    auto replace = [&file] {
      ReplaceFile(file, "new");
      return true;
    };
    if (c.writer == 0) {
      replace();
    } else {
      ASSERT_TRUE(RunsAsUser(c.writer, c.writer, c.writer_groups, replace)) << c.what;
    }
    EXPECT_EQ(dir.Read("AREASUM.DAT"), "new") << c.what;
    EXPECT_EQ(OwnedOf(file), c.after) << c.what;
    EXPECT_EQ(dir.LeftTemporaries(), std::vector<std::string>{}) << c.what;
  }
}

// A replacement that fails names the file being replaced, never the temporary it wrote: the
// temporary is removed by the time anyone reads the message.
TEST(ReplaceFile, AFailureNamesTheFileNotItsTemporary) {
  testing_support::TempDir dir;
  dir.Write("ECHOCOST.NET", "old");
  const std::string file = dir.File("ECHOCOST.NET");
  for (FileFault fault : {FileFault::kNoSpace, FileFault::kIoError}) {
    for (int64_t step = 1; step <= 4; ++step) {
      ScopedFileFaults faults;
      faults.Plan(fault, step);
      try {
        ReplaceFile(file, "new");
        ADD_FAILURE() << "replaced through a fault at step " << step;
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.path(), file) << step;
        EXPECT_EQ(std::string(failure.what()).find(".new~"), std::string::npos) << failure.what();
      }
    }
  }
  // A directory standing under the name: the rename fails as the kernel refuses it.
  std::filesystem::create_directory(dir.File("AREAS.NET"));
  dir.Write("AREAS.NET/keep", "x");
  try {
    ReplaceFile(dir.File("AREAS.NET"), "new");
    ADD_FAILURE() << "replaced a directory";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), dir.File("AREAS.NET"));
  }
  EXPECT_EQ(dir.LeftTemporaries(), std::vector<std::string>{});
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

// Someone who can write into the data directory plants links under every name a temporary
// could take that can be guessed: none is written through, removed or renamed into place.
TEST(ReplaceFile, NeverWritesThroughOrRemovesAnythingStandingUnderATemporaryName) {
  testing_support::TempDir dir;
  testing_support::TempDir elsewhere;
  elsewhere.Write("victim", "precious");
  dir.Write("AREASUM.DAT", "old");
  for (const char* name : {"AREASUM.DAT.new~", "AREASUM.DAT.new~XXXXXX", "TMSCHED.NEW"}) {
    std::filesystem::create_symlink(elsewhere.File("victim"), dir.File(name));
  }
  ReplaceFile(dir.File("AREASUM.DAT"), "new");
  EXPECT_EQ(dir.Read("AREASUM.DAT"), "new");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("AREASUM.DAT")));
  EXPECT_EQ(elsewhere.Read("victim"), "precious");
  EXPECT_EQ(EntryCount(dir.path()), 4u);
  EXPECT_EQ(EntryCount(elsewhere.path()), 1u);
}

// A file replaced through a link gets its temporary beside the file the link names, in another
// directory; whatever else lies there, a leftover of some other program's temporary included,
// is left alone.
TEST(ReplaceFile, TouchesNothingElseBesideTheFileALinkNames) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.File("outdir"));
  dir.Write("outdir/rep.dat", "old");
  dir.Write("outdir/rep.dat.new~", "someone else's");
  std::filesystem::create_symlink(dir.File("outdir/rep.dat"), dir.File("TALLREP.DAT"));
  ReplaceFile(dir.File("TALLREP.DAT"), "new");
  EXPECT_EQ(dir.Read("outdir/rep.dat"), "new");
  EXPECT_EQ(dir.Read("outdir/rep.dat.new~"), "someone else's");
  EXPECT_EQ(EntryCount(dir.File("outdir")), 2u);
}

// Every step of every write of this file failing (a full disk, a broken one) or stopping (a
// crash, a torn write) in turn: the target is the old file or the new one, no temporary and no
// half-made file remains, no descriptor stays open, and a failure says which step failed.
TEST(AtomicFileFaults, EveryStepOfEveryWriteLeavesOldOrNewAndNothingElse) {
  struct Write {
    const char* what;
    const char* old_bytes;  // nullptr: no file before
    std::vector<const char*> steps;
    std::function<void(const std::string&)> run;
  };
  const std::string new_bytes = "new contents";
  const Write writes[] = {
      {"replace",
       "old",
       {"create", "write", "flush", "rename"},
       [&](const std::string& name) { ReplaceFile(name, new_bytes); }},
      {"replace a missing file",
       nullptr,
       {"create", "write", "flush", "rename"},
       [&](const std::string& name) { ReplaceFile(name, new_bytes); }},
      {"create exclusively",
       nullptr,
       {"create", "write", "flush"},
       [&](const std::string& name) { EXPECT_TRUE(CreateFileExclusively(name, new_bytes)); }},
  };
  for (const Write& write : writes) {
    std::optional<testing_support::TempDir> dir;
    int descriptors = 0;
    const int64_t operations = testing_support::SweepFileFaults(
        [&] {
          dir.emplace();
          if (write.old_bytes != nullptr) dir->Write("FILE.DAT", write.old_bytes);
          descriptors = testing_support::OpenDescriptorCount();
        },
        [&] { write.run(dir->File("FILE.DAT")); },
        [&](const testing_support::FaultedRun& run) {
          ASSERT_LE(run.operation_number, static_cast<int64_t>(write.steps.size())) << write.what;
          // A failure says which step failed.
          if (run.fault == FileFault::kNoSpace || run.fault == FileFault::kIoError) {
            EXPECT_TRUE(
                run.ending.starts_with(std::string("the failure \"") +
                                       write.steps[static_cast<size_t>(run.operation_number - 1)]))
                << write.what;
          }
          EXPECT_EQ(testing_support::OpenDescriptorCount(), descriptors) << write.what;
          EXPECT_EQ(dir->LeftTemporaries(), std::vector<std::string>{}) << write.what;
          if (write.old_bytes == nullptr) {
            // Only the finished file may stand: no half-made one.
            if (dir->Exists("FILE.DAT")) {
              EXPECT_EQ(dir->Read("FILE.DAT"), new_bytes) << write.what;
            }
            EXPECT_LE(EntryCount(dir->path()), 1u) << write.what;
          } else if (std::string(write.old_bytes).empty() && run.fault == FileFault::kTear) {
            // An empty derived file is written in place: a torn write leaves part of it, which
            // the next rebuild makes again.
            EXPECT_EQ(dir->Read("FILE.DAT"), new_bytes.substr(0, new_bytes.size() / 2));
          } else {
            const std::string after = dir->Read("FILE.DAT");
            EXPECT_TRUE(after == write.old_bytes || after == new_bytes)
                << write.what << ": " << after;
            EXPECT_EQ(EntryCount(dir->path()), 1u) << write.what;
          }
        });
    EXPECT_EQ(operations, static_cast<int64_t>(write.steps.size())) << write.what;
  }
}

// A real failure (here the file size limit, half way through the write) takes the same branch.
TEST(AtomicFileFaults, ARealFailedWriteLeavesNoDescriptorOpen) {
  testing_support::TempDir dir;
  dir.Write("DOMAIN.DAT", "old");
  const int descriptors = testing_support::OpenDescriptorCount();
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &limited);
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(ReplaceFile(dir.File("DOMAIN.DAT"), "new contents"), Failure);
    EXPECT_THROW(CreateFileExclusively(dir.File("Z070509.TMZ"), "new contents"), Failure);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(testing_support::OpenDescriptorCount(), descriptors);
  EXPECT_EQ(dir.Read("DOMAIN.DAT"), "old");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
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
