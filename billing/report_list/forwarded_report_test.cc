/*
 * Checks the forwarded copy's content and its naming: the trimmed title line ahead of every line,
 * the stepping of seconds and minutes past names already in use without replacing those files, and
 * that a fault injected at any file step leaves no file behind.
 */
#include "billing/report_list/forwarded_report.h"

#include <gtest/gtest.h>

#include <optional>

#include "testing/file_fault_sweep.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

using testing_support::TempDir;

TEST(ForwardedReportText, TheTrimmedFirstLineThenEveryLine) {
  // The title is trimmed, the lines that follow keep their blanks, and each line ends in CR LF.
  EXPECT_EQ(ForwardedReportText({"  Title  ", "body"}), "Title\r\n  Title  \r\nbody\r\n");
  // An empty report still gets its empty title line.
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
  // Z070559.TMZ is taken, so second 59 steps to minute 06, second 00, and the taken file keeps its
  // text.
  EXPECT_EQ(WriteForwardedReportFile(dir.prefix(), clock, {"c"}), "Z070600.TMZ");
  EXPECT_EQ(dir.Read("Z070559.TMZ"), "pending");
  clock.Set("03-07-1993", "23:59:59");
  dir.Write("Z075959.TMZ", "pending");
  // Minute 59 wraps to 00; hour 23 plays no part.
  EXPECT_EQ(WriteForwardedReportFile(dir.prefix(), clock, {"d"}), "Z070000.TMZ");
}

TEST(WriteForwardedReportFile, AFailedWriteLeavesNoFile) {
  std::optional<TempDir> dir;
  platform::FixedClock clock("03-07-1993", "14:05:09");
  // Each run gets a fresh directory; after a faulted run the check is that no file of the expected
  // name is left.
  const int64_t steps = testing_support::SweepFileFaults(
      [&] { dir.emplace(); },
      [&] { EXPECT_EQ(WriteForwardedReportFile(dir->prefix(), clock, {"a"}), "Z070509.TMZ"); },
      [&](const testing_support::FaultedRun&) { EXPECT_FALSE(dir->Exists("Z070509.TMZ")); });
  // The sweep counts three faultable file steps in one write.
  EXPECT_EQ(steps, 3);  // create, write, flush
}

}  // namespace
}  // namespace billing
