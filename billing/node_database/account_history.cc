/*
 * Writes and shows a node record's account history. PushHistoryEntry shifts the entries one place
 * toward the front and fills the newest. DescribeHistoryReference turns a reference code into
 * operator text, and it calls the note reader only for a usable "ADJU!n". HistoryLineText lays out
 * one row of the account window, widening the money column at the description's expense.
 */
#include "billing/node_database/account_history.h"

#include <algorithm>
#include <cmath>

#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// substr clamps to the text's length, so a prefix longer than the text never matches.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The note number of "ADJU!n": the text after "!" read as a number, rounded as a record number
// was; nothing when it is no usable record number.
std::optional<int64_t> NoteNumber(std::string_view text) {
  // The negated range test also refuses NaN. Values below 1, such as "0" or "-4", or above the
  // 32-bit range give no number, so no note is read.
  double value = std::nearbyint(common::NumericValue(text));
  if (!(value >= 1 && value <= 2147483647.0)) return std::nullopt;
  return static_cast<int64_t>(value);
}

// Only 0 to 9 get a leading zero: 4 gives "04", 93 stays "93", and negatives keep their own
// digits.
std::string TwoDigits(int16_t value) {
  std::string text = std::to_string(value);
  if (value >= 0 && value < 10) text = "0" + text;
  return text;
}

}  // namespace

std::string AdjustmentReference(int64_t note_number) {
  return std::string(kAdjustmentReference) + "!" + std::to_string(note_number);
}

void PushHistoryEntry(common::NodeRecord& record, std::string_view reference, float amount,
                      std::string_view date_text) {
  // Moving the range one place toward the front overwrites the oldest entry and frees the last
  // slot for the newest.
  std::move(record.history.begin() + 1, record.history.end(), record.history.begin());
  common::HistoryEntry& newest = record.history.back();
  newest.date = common::RecordDateFromText(date_text);
  newest.reference = common::FixedText(reference, 12);
  newest.amount = amount;
  newest.entry_type = common::kBillingHistoryEntryType;
}

std::string DescribeHistoryReference(std::string_view reference, int16_t config_net,
                                     const AdjustmentNoteReader& read_note) {
  const std::string code = common::TrimText(reference);
  const std::string net = common::NumberText(config_net);
  std::string description = "Received payment, check #" + code;
  // Each later test overwrites description, so their order sets precedence: "DX-500" matches "D"
  // and becomes a redeposit.
  if (StartsWith(code, "RB")) description = "Check #" + code.substr(2) + " returned";
  if (StartsWith(code, "D")) {
    // The rest after "D" is trimmed, so "D 77" gives check #77.
    description = "Check #" + common::TrimText(code.substr(1)) + " redeposited";
  }
  if (StartsWith(code, "ALT")) {
    description = "Credit for echo, charged to node " + net + "/" + code.substr(3);
  }
  if (StartsWith(code, "FOR")) description = "Echo charge for node " + net + "/" + code.substr(3);
  if (code == "BFWD") description = "Balance forward from previous billing system";
  if (code == "CASH") description = "Received payment, cash";
  if (code == "ECHO") description = "Periodic Echo Charge";
  if (StartsWith(code, kAdjustmentReference)) {
    // The size check guards code[4]; "ADJUST" fails the '!' test and becomes the accountant text.
    if (code.size() >= 5 && code[4] == '!') {
      std::string note;
      // An unusable number or a missing note leaves note empty, which gives "Adjustment: " with
      // nothing after it.
      if (std::optional<int64_t> number = NoteNumber(std::string_view(code).substr(5))) {
        note = common::TrimText(read_note(*number).value_or(""));
      }
      description = "Adjustment: " + note;
    } else {
      description = "Adjustment by accountant";
    }
  }
  if (code == "RCSC") description = "Service Charge for Returned Check";
  return description;
}

std::string HistoryLineText(const common::HistoryEntry& entry, std::string_view description) {
  const std::string money = common::FormatMoney(entry.amount);
  // Example: "-$12345.67" has 10 characters, so money_width is 10 and the description gets 46
  // columns, keeping the line at 65. The min keeps the subtraction from wrapping below zero.
  const size_t money_width = std::max(money.size(), kHistoryMoneyWidth);
  const size_t description_width =
      kHistoryDescriptionWidth -
      std::min(money_width - kHistoryMoneyWidth, kHistoryDescriptionWidth);
  // The year is the stored two-digit value, so year 4 shows as "04".
  std::string line = TwoDigits(entry.date.month) + "/" + TwoDigits(entry.date.day) + "/" +
                     TwoDigits(entry.date.year) + " ";
  line += common::FixedText(description, description_width);
  line += std::string(money_width - money.size(), ' ') + money;
  return line;
}

}  // namespace billing
