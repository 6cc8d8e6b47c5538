// The activity log TALLYMAN.LOG: event lines stamped "mm-dd-yy hh:mm:ss" and follow-up lines
// indented by 17 blanks, appended one write per line. The billing program and the tracker
// write the same form.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "platform/processes/clock.h"

namespace common {

inline constexpr char kLogFileName[] = "TALLYMAN.LOG";
// Where a follow-up line starts its text: in place of the date, the blank and the time.
inline constexpr std::string_view kLogFollowUpIndent = "                 ";

// "mm-dd-yy hh:mm:ss": the first six characters of the date text, its last two, a blank, the
// time.
std::string LogStamp(const platform::Clock& clock);

// Appends the complete line (stamp and text already formed) to log_directory + TALLYMAN.LOG.
// A line carries text from outside (a path, a typed word, a tag): it is written as ShownText
// shows it, so that reading the log on a terminal runs no escape sequence.
void WriteLogLine(const std::string& log_directory, std::string_view line);

// The log of one operation that writes many lines (a compilation of a whole network logs a line
// per net): opened at its first line and held open until the operation ends. Every line is
// still appended with one write, and made safe, as WriteLogLine appends it.
class ActivityLog {
 public:
  explicit ActivityLog(const std::string& log_directory) : file_(log_directory + kLogFileName) {}
  void WriteLine(std::string_view line);
  // Closes the file, reporting a failure that a file system reports only there.
  void Close() { file_.Close(); }

 private:
  platform::AppendFile file_;
};

}  // namespace common
