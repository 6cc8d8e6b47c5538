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

// A line holding a path or a typed word with an escape sequence reaches the log made safe, by
// both writers: read on a terminal, the log runs no command.
TEST(WriteLogLine, ControlBytesOfALineAreShownAsQuestionMarks) {
  testing_support::TempDir dir;
  const std::string line =
      "x > /srv/\x1b]2;T\x07\x1b[2J\x9b"
      "1m";
  WriteLogLine(dir.prefix(), line);
  {
    ActivityLog log(dir.prefix());
    log.WriteLine(line);
    log.Close();
  }
  EXPECT_EQ(dir.Read("TALLYMAN.LOG"), "x > /srv/?]2;T??[2J?1m\r\nx > /srv/?]2;T??[2J?1m\r\n");
}

}  // namespace
}  // namespace common
