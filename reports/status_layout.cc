/*
 * Formats the pieces that the status reports and the write-off list share, as text lines: the head
 * (indented title, centred As-of line, blank line, column header and rule), one fixed-width line
 * per node, and the closing legend. WriteOffList calls AddStatusHead once, NodeLine for each
 * record it keeps and AddCodingScheme at the end, all appending to the same ReportLines.
 */
#include "reports/status_layout.h"

#include <algorithm>
#include <array>

#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"
#include "reports/report_columns.h"

namespace reports {

namespace {

// Indexed by month minus one; AsOfLine uses an empty name for a month outside 1 to 12.
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr char kColumnHeader[] =
    "ST NODE            SYSOP NAME              BALANCE    FEE     ECHO-FEED";
constexpr char kColumnRule[] =
    "-- --------------- ---------------------- --------- -------- -------------";

// BillingStatus 1 to 3 have their own letter; every other value reads as cancelled.
char StatusCode(int16_t billing_status) {
  switch (billing_status) {
    case 1:
      return 'N';
    case 2:
      return 'B';
    case 3:
      return 'X';
    default:
      return 'C';
  }
}

}  // namespace

std::string NetNumberText(const common::ZoneNet& report_net) {
  return common::NumberText(report_net.net);
}

std::string AsOfLine(const platform::Clock& clock) {
  const std::string date = clock.DateText();  // mm-dd-yyyy
  // The date text is mm-dd-yyyy, so month, day and year are cut at fixed offsets: "05-07-1993"
  // gives May, 07 and 1993.
  const int month = common::RoundToInt16(common::NumericValue(date.substr(0, 2)));
  const char* month_name = month >= 1 && month <= 12 ? kMonthNames[size_t(month - 1)] : "";
  const std::string line = "As of " + std::string(month_name) + " " + date.substr(3, 2) + ", " +
                           date.substr(6, 4) + " " + clock.TimeText();
  // Centred as 40 - length / 2 rounds, an exact half to the even neighbour.
  const int blanks = common::RoundToInt16(40.0 - static_cast<double>(line.size()) / 2.0);
  // For "As of May 07, 1993 14:05:09", 27 characters, 40 - 13.5 = 26.5 rounds to 26 blanks; a line
  // over 80 characters would give a negative count, which is clamped to none.
  return std::string(size_t(std::max(blanks, 0)), ' ') + line;
}

void AddStatusHead(const std::string& title, const platform::Clock& clock, ReportLines& lines) {
  // The title gets a fixed indent of 29 blanks instead of being centred like the As-of line.
  lines.push_back(std::string(29, ' ') + title);
  lines.push_back(AsOfLine(clock));
  lines.emplace_back();
  lines.emplace_back(kColumnHeader);
  lines.emplace_back(kColumnRule);
}

std::string NodeLine(const common::NodeRecord& record) {
  std::string line;
  // The widths 1+1+1+15+1+22+1+9+1+8+1+13 add up to 74. FitLeft cuts long text, but FitRight keeps
  // an amount that is too wide for its column whole after a '%', so that line runs past 74.
  line += StatusCode(record.billing_status);
  // Only system_state 1 counts as listed; every other value, 0 included, gets the D mark.
  line += record.system_state == 1 ? ' ' : 'D';
  line += ' ';
  line += FitLeft(common::FormatAddress(record.address), 15);
  line += ' ';
  line += FitLeft(common::TrimText(record.sysop_name), 22);
  line += ' ';
  line += FitRight(common::FormatMoney(record.balance), 9);
  line += ' ';
  line += FitRight(common::FormatMoney(record.periodic_charge), 8);
  line += ' ';
  line += FitLeft(common::FormatAddress(record.echo_feed_address), 13);
  return line;
}

void AddCodingScheme(ReportLines& lines) {
  lines.emplace_back();
  lines.emplace_back("  CODING SCHEME:");
  lines.emplace_back("     N = Non-Billable      X = Exempt");
  lines.emplace_back("     B = Billable          C = Cancelled");
  lines.emplace_back();
  lines.emplace_back("Systems are 'active' unless marked with a 'D' code.");
}

}  // namespace reports
