/*
 * Prints the SHOW report from the loaded traffic data: a heading with the start date and the days
 * recorded, one row per echo, then a totals row and an average-echo row. Every average is a
 * whole-number quotient through Quotient, and each message count used as a divisor first goes
 * through CheckMessageCount, so a damaged record ends the run with a Failure instead of a division
 * by zero. The report reads state.traffic, state.clock and state.console, and sets state.step so
 * that a failure is reported at the summary step.
 */
#include "tracker/traffic_summary.h"

#include <string_view>

#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/day_number_date.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "tracker/failure_codes.h"

namespace tracker {

namespace {

// Width of the tag column: FixedText cuts a longer tag to 16 characters and pads a shorter one, so
// the figures start at column 17.
constexpr size_t kTagColumns = 16;
// With 21 or more echos, a blank line and kShortHeader are printed again above the totals; with 20
// or fewer, only kShortRule is.
constexpr int64_t kEchosBeforeHeaderRepeats = 20;

constexpr std::string_view kHeader =
    "ECHO TAGNAME         BYTES     MSGS   AVGLEN  BYTES/DAY MSGS/DAY";
constexpr std::string_view kRule =
    "--------------- ------------- ------- ------ ---------- --------";
constexpr std::string_view kShortHeader =
    "                     BYTES     MSGS   AVGLEN  BYTES/DAY MSGS/DAY";
constexpr std::string_view kShortRule =
    "                ------------- ------- ------ ---------- --------";

// Whole-number division that drops the remainder. The message counts are checked before (below);
// days recorded and the number of echos are never 0.
int64_t Quotient(int64_t dividend, int64_t divisor) {
  // A divisor of 0 becomes a kDivisionByZero failure, which reaches the tracker's error handler
  // like any other failure.
  if (divisor == 0) throw platform::Failure(kDivisionByZero, "division by zero in the summary");
  return dividend / divisor;
}

// A count of 0 messages, the divisor of the averages, only comes from a damaged file: the failure
// names the file and the echo (or the totals) that holds it.
void CheckMessageCount(const TrackerState& state, int64_t messages, const std::string& whose) {
  if (messages != 0) return;
  const std::string remark = whose + " counted 0 messages";
  // The file is named in host form when it is known, and the remark follows it in the subject,
  // giving an error line ending in ": echo FISH counted 0 messages".
  throw platform::Failure(
      kDivisionByZero, "division by zero in the summary: " + remark,
      state.data_file.empty() ? std::string() : platform::HostPath(state.data_file), remark);
}

// One row after its first 16 columns: bytes, messages, average length, bytes and messages per
// day.
std::string Figures(int64_t bytes, int64_t messages, int64_t average_length, int64_t bytes_per_day,
                    int64_t messages_per_day) {
  // Each picture sets a fixed width so the figures line up under kHeader; for example, 1000 bytes
  // and 3 messages give 1,000 right-aligned in 13 columns and 3 in the next 8.
  return common::FormatPicture("#,###,###,###", bytes) +
         common::FormatPicture(" ###,###", messages) +
         common::FormatPicture(" ##,###", average_length) +
         common::FormatPicture(" ##,###,###", bytes_per_day) +
         common::FormatPicture("  ###,###", messages_per_day);
}

}  // namespace

std::string DateInCenturyOf(int64_t day, const std::string& today_text) {
  std::string date = common::DayNumberToDate(day);
  // Only a full-length date text whose year starts with 19 is changed, and only when today's text
  // is full length too; the two century digits are then copied from today's text, so 19 becomes 20
  // when today's year starts with 20.
  if (date.size() == 10 && date.compare(6, 2, "19") == 0 && today_text.size() == 10) {
    date.replace(6, 2, today_text, 6, 2);
  }
  return date;
}

void ShowTrafficSummary(TrackerState& state) {
  state.step = kStepSummary;
  platform::PlainConsole& console = *state.console;
  const common::TrafficData& traffic = state.traffic;
  const std::string today_text = state.clock->DateText();
  const auto today = static_cast<int64_t>(common::DateToDayNumber(today_text));
  // Days recorded include today: a start day 6 days back gives 7, and a start day of today gives
  // 1. After the load has moved any future start day back to today, the per-day divisions below
  // have a divisor of at least 1.
  const int64_t days = today - traffic.start_day + 1;

  console.WriteLine("Traffic Summary Since " + DateInCenturyOf(traffic.start_day, today_text) +
                    "  (" + std::to_string(days) + " days recorded)");
  console.WriteLine();
  // An empty echo list ends the report after the heading, before any division.
  if (traffic.echos.empty()) {
    console.WriteLine("No echo traffic recorded in areasum data file");
    return;
  }
  console.WriteLine(kHeader);
  console.WriteLine(kRule);

  // The totals are kept wide: their sum may pass what one echo's 32-bit counter holds.
  int64_t total_bytes = 0;
  int64_t total_messages = 0;
  int64_t echos = 0;
  for (const common::EchoTraffic& echo : traffic.echos) {
    // An empty tag is shown as (UNDEFINED), and failures name it that way too.
    std::string tag = echo.tag.empty() ? "(UNDEFINED)" : echo.tag;
    // This check runs before the row is built, so a row with a damaged count is never printed.
    CheckMessageCount(state, echo.messages, "echo " + tag);
    console.WriteLine(common::FixedText(tag, kTagColumns) +
                      Figures(echo.bytes, echo.messages, Quotient(echo.bytes, echo.messages),
                              Quotient(echo.bytes, days), Quotient(echo.messages, days)));
    total_bytes += echo.bytes;
    total_messages += echo.messages;
    ++echos;
  }

  if (echos > kEchosBeforeHeaderRepeats) {
    console.WriteLine();
    console.WriteLine(kShortHeader);
  }
  console.WriteLine(kShortRule);
  CheckMessageCount(state, total_messages, "all echos together");
  console.WriteLine(common::FixedText(std::to_string(echos) + " ECHOS:", kTagColumns) +
                    Figures(total_bytes, total_messages, Quotient(total_bytes, total_messages),
                            Quotient(total_bytes, days), Quotient(total_messages, days)));
  // Per-echo averages divide the totals by the echo count, and per-day figures divide by days
  // first, then by echos: 71,000 bytes over 7 days gives 10,142, and over 2 echos that gives
  // 5,071. The average length is the same as in the totals row.
  console.WriteLine(common::FixedText("Average Echo:", kTagColumns) +
                    Figures(Quotient(total_bytes, echos), Quotient(total_messages, echos),
                            Quotient(total_bytes, total_messages),
                            Quotient(Quotient(total_bytes, days), echos),
                            Quotient(Quotient(total_messages, days), echos)));
}

}  // namespace tracker
