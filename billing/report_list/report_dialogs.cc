/*
 * Holds the dialog helpers the report actions share: key answers, text prompts, netmail address
 * checking, a failure box and bare file names. ReadNetmailAddress first checks the text's shape of
 * digits and separators itself. It then lets ParseAddress fill in the parts, defaulting from the
 * current net, and accepts the result only when each part is whole and within range.
 */
#include "billing/report_list/report_dialogs.h"

#include <algorithm>
#include <cmath>

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "common/box_drawing.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr int kFailureBoxLeft = 10;
constexpr int kFailureBoxRight = 70;
// 57 columns of text: the box spans columns 10 to 70, less the frames and a margin.
constexpr size_t kFailureTextWidth = kFailureBoxRight - kFailureBoxLeft - 3;
// From row 11 to row 22: the box's bottom frame stays above the message and status rows.
constexpr size_t kFailureBoxRows = 11;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from at; false when there is none.
bool SkipDigits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > start;
}

// node[.point], net/node[.point] or zone:net/node[.point].
bool HasAddressForm(std::string_view text) {
  size_t at = 0;
  if (!SkipDigits(text, at)) return false;
  if (at < text.size() && text[at] == ':') {
    ++at;
    if (!SkipDigits(text, at) || at >= text.size() || text[at] != '/') return false;
  }
  if (at < text.size() && text[at] == '/') {
    ++at;
    if (!SkipDigits(text, at)) return false;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!SkipDigits(text, at)) return false;
  }
  return at == text.size();
}

// The parts are checked as floats, so 2.5 fails as not whole even when it lies within range.
bool WholeIn(float value, float low, float high) {
  return value >= low && value <= high && std::floor(value) == value;
}

}  // namespace

std::string ReadAnswer(BillingState& state, std::initializer_list<std::string_view> answers) {
  for (;;) {
    std::string key = common::UpperCase(GetKeyName(state));
    // Keys not in the list are ignored, and the loop waits for one that is.
    if (std::find(answers.begin(), answers.end(), key) != answers.end()) return key;
  }
}

std::string PromptText(BillingState& state, int row, int column, int width) {
  std::string text;
  EditField(state, text, row, column, width, true, kPromptColours);
  // ESC or IT ends the field as empty, which callers treat as a cancel.
  if (state.last_key == "ESC" || state.last_key == "IT") return "";
  return text;
}

std::optional<common::TypedAddress> ReadNetmailAddress(std::string_view text,
                                                       const common::ZoneNet& current_net) {
  const std::string trimmed = common::TrimBlanks(text);
  if (!HasAddressForm(trimmed)) return std::nullopt;
  const common::TypedAddress a = common::ParseAddress(trimmed, current_net);
  // The zone must be 1 to 32767 and the other parts 0 to 32767.
  if (!WholeIn(a.zone, 1, 32767) || !WholeIn(a.net, 0, 32767) || !WholeIn(a.node, 0, 32767) ||
      !WholeIn(a.point, 0, 32767)) {
    return std::nullopt;
  }
  return a;
}

void ShowFailureBox(BillingState& state, const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    for (std::string& row : common::WrapToWidth(line, kFailureTextWidth)) {
      rows.push_back(std::move(row));
    }
  }
  // Rows past 11 are dropped, so the bottom frame is never below row 22.
  if (rows.size() > kFailureBoxRows) rows.resize(kFailureBoxRows);
  platform::Screen& screen = state.screen;
  // With 4 rows of text, the text fills rows 11 to 14 and the bottom frame lands on row 15.
  const int bottom = 11 + static_cast<int>(rows.size());
  common::DrawBox(screen, 10, kFailureBoxLeft, bottom, kFailureBoxRight, 15, 4);
  for (size_t i = 0; i < rows.size(); ++i) {
    screen.Locate(11 + static_cast<int>(i), kFailureBoxLeft + 2);
    screen.Print(rows[i]);
  }
  ShowStatusLine(state, "Press any key to continue");
  GetKeyName(state);
}

std::string BareFileName(std::string_view dos_name) {
  size_t separator = dos_name.find_last_of("/\\:");
  return std::string(separator == std::string_view::npos ? dos_name
                                                         : dos_name.substr(separator + 1));
}

}  // namespace billing
