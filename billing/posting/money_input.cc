/*
 * Reads operator text for the money screens. ReadAmountText checks the shape of an amount, its
 * sign, digits and at most two decimals, before converting it and bounding the value. ReadDaysText
 * takes 1 to 999, and IsRefusedCheckNumber flags a '*' or a keyword prefix. The two readers give
 * nullopt for text they refuse and share IsDigits.
 */
#include "billing/posting/money_input.h"

#include <cctype>

#include "common/numbers/number_text.h"

namespace billing {

namespace {

bool IsDigits(std::string_view text) {
  // Empty text is no digit run, so callers must decide for themselves whether an empty part is
  // allowed.
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::optional<float> ReadAmountText(std::string_view text, bool allow_negative) {
  std::string_view digits = text;
  // The '-' is removed only when it is allowed; otherwise "-25" keeps it in whole and fails
  // IsDigits.
  if (allow_negative && digits.starts_with('-')) digits.remove_prefix(1);
  size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  // "." and "-" both end here, with whole and decimals both empty.
  if (whole.empty() && decimals.empty()) return std::nullopt;
  if (!whole.empty() && !IsDigits(whole)) return std::nullopt;
  if (!decimals.empty() && (!IsDigits(decimals) || decimals.size() > 2)) return std::nullopt;
  // The full text, sign included, is converted only after its shape passed. For example, "5." has
  // whole "5" and no decimals, giving 5.
  double value = common::NumericValue(text);
  // "99999.99" passes this bound and "100000" is refused by it.
  if (value > kHighestAmount || value < -kHighestAmount) return std::nullopt;
  return common::ToSingle(value);
}

bool IsRefusedCheckNumber(std::string_view upper_case_text) {
  return upper_case_text.find('*') != std::string_view::npos ||
         upper_case_text.starts_with("OKNOW") || upper_case_text.starts_with("ADJUST");
}

std::optional<int> ReadDaysText(std::string_view text) {
  // The length check refuses "1000". "000" passes both checks and is refused below as zero.
  if (!IsDigits(text) || text.size() > 3) return std::nullopt;
  int days = static_cast<int>(common::NumericValue(text));
  if (days < 1) return std::nullopt;
  return days;
}

}  // namespace billing
