#include "common/activity_log.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace common {
namespace {

TEST(LogStamp, TwoDigitYearThenTime) {
  platform::FixedClock clock("03-07-1993", "14:05:09");
  EXPECT_EQ(LogStamp(clock), "03-07-93 14:05:09");
  // The event text's " > " therefore starts in column 18, under the follow-up indent's end.
  EXPECT_EQ(LogStamp(clock).size(), kLogFollowUpIndent.size());
}

TEST(WriteLogLine, AppendsCrLfLines) {
  testing_support::TempDir dir;
  WriteLogLine(dir.prefix(), "a");
  WriteLogLine(dir.prefix(), "b");
  EXPECT_EQ(dir.Read("TALLYMAN.LOG"), "a\r\nb\r\n");
}

}  // namespace
}  // namespace common
