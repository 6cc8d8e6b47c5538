/*
 * Reads and writes the per-net schedule file as a run of CR LF text entries. Each entry is seven
 * fixed lines (four address numbers, program name, days, control-line count) followed by that many
 * control lines. Encoding builds the lines with the number layout the report programs use, and
 * appending writes one encoded entry. The kill routine parses the whole file entry by entry, keeps
 * the entries of other programs, and replaces the file only when something was removed. ReadCount
 * is the one count parser, shared by the control-file reader, the address check and the entry
 * walk.
 */
#include "billing/report_list/schedule_file.h"

#include <charconv>
#include <cstdint>

#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_limits.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

// Lines before an entry's control lines; a file tail shorter than this cannot hold an entry.
constexpr size_t kFixedLines = 7;
constexpr size_t kCountLine = 6;  // index of line 7

// A count as the report programs write it (" 0 "): digits only, blanks around them.
std::optional<size_t> ReadCount(std::string_view line) {
  // Example: ' 12 ' reads as 12, while '', '-1', '1.5' and '12x' read as nothing. from_chars must
  // use up all of the trimmed text and takes no sign for an unsigned type.
  std::string text = common::TrimBlanks(line);
  if (text.empty()) return std::nullopt;
  uint64_t count = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // A number past uint64_t comes back as result_out_of_range and is refused here as well.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (count > SIZE_MAX / 2) return std::nullopt;
  return static_cast<size_t>(count);
}

// An address line as written: a plain whole number, perhaps negative.
bool IsWholeNumberLine(std::string_view line) {
  std::string text = common::TrimBlanks(line);
  // Only one leading minus is dropped, so '-5' passes and '--5' does not.
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  return ReadCount(text).has_value();
}

bool SameProgram(std::string_view a, std::string_view b) {
  // Blanks around the name and letter case are ignored, so ' tmr-0001' matches 'TMR-0001'.
  return common::UpperCase(common::TrimBlanks(a)) == common::UpperCase(common::TrimBlanks(b));
}

}  // namespace

std::string EncodeScheduleEntry(const ScheduleEntry& entry) {
  const common::TypedAddress& to = entry.destination;
  // The seventh line is the control-line count, taken from the vector itself, so it always matches
  // the lines that follow.
  std::vector<std::string> lines{common::PlainNumberText(to.zone),
                                 common::PlainNumberText(to.net),
                                 common::PlainNumberText(to.node),
                                 common::PlainNumberText(to.point),
                                 entry.program_name,
                                 entry.days,
                                 common::PlainNumberText(entry.control_lines.size())};
  lines.insert(lines.end(), entry.control_lines.begin(), entry.control_lines.end());
  return platform::JoinCrLfLines(lines);
}

std::string ScheduleFileName(const std::string& data_dir, const common::ZoneNet& net) {
  return data_dir + "N" + common::NetFileKey(net) + ".TMS";
}

std::optional<std::vector<std::string>> ReadReportControlFile(const std::string& data_dir,
                                                              std::string_view program_name) {
  const std::string name = data_dir + std::string(program_name) + ".RCF";
  // A missing file is the ordinary cannot-be-scheduled answer rather than a read failure.
  if (!platform::FileExists(name)) return std::nullopt;
  std::vector<std::string> lines = platform::ReadSmallTextLines(name);
  if (lines.empty()) return std::nullopt;
  std::optional<size_t> count = ReadCount(lines[0]);
  // lines is not empty here, so lines.size() - 1 cannot wrap. Lines past the count are ignored: '
  // 2 ', FIRST, SECOND, EXTRA gives FIRST and SECOND.
  if (!count || lines.size() - 1 < *count) return std::nullopt;
  return std::vector<std::string>(lines.begin() + 1,
                                  lines.begin() + 1 + static_cast<std::ptrdiff_t>(*count));
}

void AppendScheduleEntry(const std::string& schedule_file, const ScheduleEntry& entry) {
  platform::AppendBytes(schedule_file, EncodeScheduleEntry(entry));
}

KillResult KillScheduledReports(const std::string& schedule_file, std::string_view program_name) {
  KillResult result;
  if (!platform::FileExists(schedule_file)) return result;
  const std::vector<std::string> lines = platform::ReadSmallTextLines(schedule_file);
  std::vector<std::string> kept;
  size_t at = 0;
  while (at < lines.size()) {
    // Checking the tail length first keeps the reads below in range and stops the subtraction in
    // the count check from wrapping. Any damaged entry returns before a write and drops the
    // removals counted so far, so the file stays byte for byte.
    if (lines.size() - at < kFixedLines) return {KillResult::Outcome::kDamaged, 0};
    for (size_t i = 0; i < 4; ++i) {
      if (!IsWholeNumberLine(lines[at + i])) return {KillResult::Outcome::kDamaged, 0};
    }
    std::optional<size_t> count = ReadCount(lines[at + kCountLine]);
    // All of an entry's control lines must lie inside the file; a count past the end marks the
    // whole file damaged.
    if (!count || lines.size() - at - kFixedLines < *count) {
      return {KillResult::Outcome::kDamaged, 0};
    }
    const size_t end = at + kFixedLines + *count;
    // The entry's fifth line holds the program name.
    if (SameProgram(lines[at + 4], program_name)) {
      ++result.removed;
    } else {
      kept.insert(kept.end(), lines.begin() + static_cast<std::ptrdiff_t>(at),
                  lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    at = end;
  }
  // Nothing matched, so the file is not rewritten.
  if (result.removed == 0) return result;
  platform::ReplaceFile(schedule_file, platform::JoinCrLfLines(kept));
  return result;
}

}  // namespace billing
