#include "platform/files/file_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// Four operations of three kinds of file: a record write, an append, a whole-file replacement
// (create, write, flush, rename) and a delete.
void ChangeFiles(const TempDir& dir) {
  RecordFile records(dir.prefix() + "R.DAT", 4);
  const uint8_t bytes[4] = {1, 2, 3, 4};
  records.WriteRecord(1, bytes);
  AppendTextLine(dir.prefix() + "Q.TXT", "entry");
  ReplaceFile(dir.prefix() + "W.DAT", "whole file");
  DeleteFileIfPresent(dir.prefix() + "GONE.DAT");
}

TEST(ScopedFileFaults, CountsEveryOperationThatChangesAFile) {
  TempDir dir;
  ScopedFileFaults faults;
  ChangeFiles(dir);
  // create R.DAT, write, append, create W.DAT's temporary, write, flush, rename, delete.
  EXPECT_EQ(faults.operations(), 8);
}

TEST(ScopedFileFaults, FailsTheKthOperationWithItsErrno) {
  TempDir dir;
  ScopedFileFaults faults;
  faults.FailAt(3, ENOSPC);
  try {
    ChangeFiles(dir);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kDiskFull);
  }
  EXPECT_EQ(dir.Size("R.DAT"), 4);
  EXPECT_EQ(dir.Exists("Q.TXT") ? dir.Read("Q.TXT") : "", "");
}

TEST(ScopedFileFaults, StopsBeforeTheOperationActs) {
  TempDir dir;
  ScopedFileFaults faults;
  faults.StopAt(7);
  EXPECT_THROW(ChangeFiles(dir), SimulatedCrash);
  // The replacement was written and flushed but never renamed: the target does not exist, as
  // after a crash, and the temporary went with the unwinding stack.
  EXPECT_FALSE(dir.Exists("W.DAT"));
  EXPECT_EQ(dir.LeftTemporaries(), std::vector<std::string>{});
  EXPECT_EQ(dir.Read("Q.TXT"), "entry\r\n");
}

TEST(ScopedFileFaults, TearsAWriteInHalf) {
  TempDir dir;
  {
    ScopedFileFaults faults;
    faults.TearAt(3);
    EXPECT_THROW(ChangeFiles(dir), SimulatedCrash);
  }
  EXPECT_EQ(dir.Read("Q.TXT"), "ent");
  // Outside the scope nothing is counted or faulted.
  ChangeFiles(dir);
  EXPECT_EQ(dir.Read("W.DAT"), "whole file");
}

}  // namespace
}  // namespace platform
