/*
 * Writes activity log lines; both writers pass each line through ShownText first, so escape bytes
 * from outside text never reach the log.
 */
#include "common/activity_log.h"

#include "platform/files/text_file.h"
#include "platform/terminal/shown_text.h"

namespace common {

// Keeps the date's first six and last two characters, then the time: "03-07-1993" becomes
// "03-07-93".
std::string LogStamp(const platform::Clock& clock) {
  std::string date = clock.DateText();
  std::string short_date =
      date.substr(0, 6) + (date.size() >= 2 ? date.substr(date.size() - 2) : "");
  return short_date + " " + clock.TimeText();
}

// The log directory must end in a separator, since kLogFileName is appended to it directly.
void WriteLogLine(const std::string& log_directory, std::string_view line) {
  platform::AppendTextLine(log_directory + kLogFileName, platform::ShownText(line));
}

void ActivityLog::WriteLine(std::string_view line) { file_.AppendLine(platform::ShownText(line)); }

}  // namespace common
