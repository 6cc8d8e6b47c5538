/*
 * Converts between record fields and settings form fields. Each Fill function turns a record value
 * into a form text or choice, and its Store partner turns the edited value back. The text, path
 * and area pairs apply the same steps in both directions. NetOfText parses zone:net with
 * WholeNumberText and accepts the result only within IsWorkableNet's bounds.
 */
#include "billing/settings/options/field_kinds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr int kLowestBoard = 1;
constexpr int kHighestBoard = 200;
constexpr float kHighestNumber = 32767.0f;

// Whether the numeric value of text lies from 1 to 200. A text spelling a number beyond the
// double range is no board number either, rather than an overflow of the program.
bool IsBoardNumber(std::string_view text) {
  std::optional<double> value = common::NumericValueInRange(text);
  return value && *value >= kLowestBoard && *value <= kHighestBoard;
}

std::optional<double> WholeNumberText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  for (char c : text) {
    // Only digits count: a sign, a blank or a point makes the text no whole number.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Past the highest net every further digit keeps it past: leading zeros still count.
    value = std::min(value * 10.0 + (c - '0'), 1e9);
  }
  return value;
}

}  // namespace

std::string FillText(std::string_view record_text) { return common::TrimText(record_text); }

std::string StoreText(std::string_view value) { return common::TrimText(value); }

std::string FillUpperText(std::string_view record_text) {
  return common::UpperCase(common::TrimText(record_text));
}

std::string StoreUpperText(std::string_view value) {
  return common::UpperCase(common::TrimText(value));
}

std::string FillPath(std::string_view record_text) {
  return common::UpperCase(common::AddTrailingBackslash(common::TrimText(record_text)));
}

std::string StorePath(std::string_view value) {
  return common::UpperCase(common::AddTrailingBackslash(common::TrimText(value)));
}

std::string FillArea(std::string_view record_text) {
  std::string text = common::TrimText(record_text);
  // "12" stays as typed, while "c:\msg" becomes "C:\MSG\", and "0", being no board, becomes "0\".
  if (text.empty() || IsBoardNumber(text)) return text;
  return FillPath(text);
}

std::string StoreArea(std::string_view value) {
  std::string text = common::TrimText(value);
  if (text.empty() || IsBoardNumber(text)) return text;
  return StorePath(text);
}

std::string FillNumber(float value) { return common::NumberText(value); }

float StoreNumber(std::string_view value, float when_empty) {
  std::string text = common::TrimText(value);
  // Only an empty text takes when_empty; any other text's numeric value is narrowed to a float.
  if (text.empty()) return when_empty;
  return common::ToSingle(common::NumericValue(text));
}

void FillChoice(common::FormField& field, double record_value) {
  double rounded = std::nearbyint(record_value);
  // The negated test also refuses NaN, and 2.4 rounds to 2 before the range check.
  if (!(rounded >= 1.0 && rounded <= common::kChoiceCount)) return;
  int choice = static_cast<int>(rounded);
  // A number the field has no choice text for keeps the page's own choice.
  if (common::ChoiceText(field, choice).empty()) return;
  field.choice = static_cast<int16_t>(choice);
}

int StoreChoice(const common::FormField& field) { return field.choice; }

std::optional<common::ZoneNet> NetOfText(std::string_view text) {
  std::string trimmed = common::TrimBlanks(text);
  size_t colon = trimmed.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::optional<double> zone = WholeNumberText(std::string_view(trimmed).substr(0, colon));
  std::optional<double> net = WholeNumberText(std::string_view(trimmed).substr(colon + 1));
  // "2:250" gives 2:250. "1:" has an empty net, "2:250/1" a non-digit and " 2 : 250" inner blanks,
  // so none of them is a net.
  if (!zone || !net) return std::nullopt;
  common::ZoneNet result{static_cast<float>(*zone), static_cast<float>(*net)};
  // "0:5" parses, but zone 0 is refused here.
  if (!IsWorkableNet(result)) return std::nullopt;
  return result;
}

bool IsWorkableNet(const common::ZoneNet& net) {
  return net.zone >= 1.0f && net.zone <= kHighestNumber && net.net >= 0.0f &&
         net.net <= kHighestNumber && std::nearbyint(net.zone) == net.zone &&
         std::nearbyint(net.net) == net.net;
}

}  // namespace billing
