#include "platform/files/background_flushes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// More flushes than the kernel holds at once, their files closed at once, waited for in the
// reverse order: each wait ends and the files keep what was written.
TEST(BackgroundFlushes, ManyFlushesOfClosedFilesAreWaitedForInAnyOrder) {
  testing_support::TempDir dir;
  BackgroundFlushes flushes;
  std::vector<int64_t> tickets;
  for (int i = 0; i < 300; ++i) {
    RecordFile file(dir.prefix() + "F" + std::to_string(i) + ".DAT", 1);
    const std::string bytes = "record " + std::to_string(i);
    file.WriteBytes(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    tickets.push_back(flushes.Start(file));
  }
  for (auto ticket = tickets.rbegin(); ticket != tickets.rend(); ++ticket) flushes.Wait(*ticket);
  EXPECT_EQ(dir.Read("F299.DAT"), "record 299");
  // A ticket waited for already has nothing more to wait for.
  flushes.Wait(tickets.front());
}

// A flush that the disk refuses (here a pipe, which cannot be flushed) fails at its wait, with
// its file named, and leaves the other flushes alone.
TEST(BackgroundFlushes, AFailedFlushThrowsAtItsWait) {
  testing_support::TempDir dir;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const FileDescriptor read_end(ends[0]);
  const FileDescriptor write_end(ends[1]);
  RecordFile file(dir.prefix() + "GOOD.DAT", 1);
  BackgroundFlushes flushes;
  const int64_t bad = flushes.Start(read_end, "/the/pipe");
  const int64_t good = flushes.Start(file);
  try {
    flushes.Wait(bad);
    FAIL() << "the flush of a pipe ended well";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), "/the/pipe");
  }
  flushes.Wait(good);
}

// The start of a flush and its end are each one operation of the file fault seam: a planned
// failure or stop strikes there, and a flush failed at its start is never waited for.
TEST(BackgroundFlushes, ItsStartAndItsEndAreOperationsOfTheFaultSeam) {
  testing_support::TempDir dir;
  RecordFile file(dir.prefix() + "FILE.DAT", 1);
  BackgroundFlushes flushes;
  for (int64_t k : {1, 2}) {
    ScopedFileFaults faults;
    faults.FailAt(k, EIO);
    try {
      flushes.Wait(flushes.Start(file));
      FAIL() << "no failure at " << k;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kDeviceIoError);
      EXPECT_EQ(failure.path(), file.host_path());
    }
    EXPECT_EQ(faults.operations(), k);
  }
  for (int64_t k : {1, 2}) {
    ScopedFileFaults faults;
    faults.StopAt(k);
    EXPECT_THROW(flushes.Wait(flushes.Start(file)), SimulatedCrash) << k;
  }
  ScopedFileFaults faults;
  flushes.Wait(flushes.Start(file));
  EXPECT_EQ(faults.operations(), 2);
}

}  // namespace
}  // namespace platform
