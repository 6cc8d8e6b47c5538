#include "billing/report_list/forwarded_report.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

using testing_support::TempDir;

TEST(ForwardedReportText, TheTrimmedFirstLineThenEveryLine) {
  EXPECT_EQ(ForwardedReportText({"  Title  ", "body"}), "Title\r\n  Title  \r\nbody\r\n");
  EXPECT_EQ(ForwardedReportText({}), "\r\n");
}

TEST(WriteForwardedReportFile, NamesByDayMinuteAndSecondAndNeverReplacesAFile) {
  TempDir dir;
  platform::FixedClock clock("03-07-1993", "14:05:09");
  EXPECT_EQ(WriteForwardedReportFile(dir.prefix(), clock, {"a"}), "Z070509.TMZ");
  // A second forward in the same second steps the seconds.
  EXPECT_EQ(WriteForwardedReportFile(dir.prefix(), clock, {"b"}), "Z070510.TMZ");
  EXPECT_EQ(dir.Read("Z070509.TMZ"), "a\r\na\r\n");
  EXPECT_EQ(dir.Read("Z070510.TMZ"), "b\r\nb\r\n");
  // Past second 59 the minute steps; past minute 59 it wraps to 00.
  clock.Set("03-07-1993", "14:05:59");
  dir.Write("Z070559.TMZ", "pending");
  EXPECT_EQ(WriteForwardedReportFile(dir.prefix(), clock, {"c"}), "Z070600.TMZ");
  EXPECT_EQ(dir.Read("Z070559.TMZ"), "pending");
  clock.Set("03-07-1993", "23:59:59");
  dir.Write("Z075959.TMZ", "pending");
  EXPECT_EQ(WriteForwardedReportFile(dir.prefix(), clock, {"d"}), "Z070000.TMZ");
}

TEST(WriteForwardedReportFile, AFailedWriteLeavesNoFile) {
  TempDir dir;
  platform::FixedClock clock("03-07-1993", "14:05:09");
  for (int64_t k = 1; k <= 3; ++k) {  // create, write, flush
    platform::ScopedFileFaults faults;
    faults.FailAt(k, ENOSPC);
    EXPECT_THROW(WriteForwardedReportFile(dir.prefix(), clock, {"a"}), platform::Failure);
    EXPECT_FALSE(dir.Exists("Z070509.TMZ")) << "step " << k;
  }
}

}  // namespace
}  // namespace billing
