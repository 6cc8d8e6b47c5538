// The value routines every program shares: their rules decide file names and day numbers, so
// they follow the old programs step by step.
#include "common/values/value_routines.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "common/numbers/number_text.h"
#include "platform/files/failure.h"

namespace common {
namespace {

// Position from 1 of the first `c`, 0 when absent.
size_t PositionOf(std::string_view text, char c) {
  size_t found = text.find(c);
  return found == std::string_view::npos ? 0 : found + 1;
}

// The numeric reading from position k (from 1) on, as a single; nothing beyond its range.
std::optional<float> NumberFrom(std::string_view text, size_t k) {
  std::optional<double> value =
      NumericValueInRange(k <= text.size() ? text.substr(k - 1) : std::string_view());
  if (!value) return std::nullopt;
  return SingleInRange(*value);
}

}  // namespace

std::optional<TypedAddress> ParseAddressInRange(std::string_view text, const ZoneNet& current_net,
                                                float node_before) {
  std::string t = TrimText(text);
  if (t.empty() || UpperCase(t) == "N/A") return TypedAddress{0.0f, 0.0f, -1.0f, 0.0f};
  std::optional<float> z = current_net.zone;
  std::optional<float> n = current_net.net;
  std::optional<float> f = node_before;
  size_t colon = PositionOf(t, ':');
  size_t slash = PositionOf(t, '/');
  size_t dot = PositionOf(t, '.');
  if (dot == 0) {
    dot = t.size() + 1;
    t += ".0";
  }
  // The node number ends at the point: it is never read with decimals.
  t[dot - 1] = '#';
  if (colon > 0) {
    z = NumberFrom(t, 1);
    n = NumberFrom(t, colon + 1);
    f = NumberFrom(t, slash + 1);
  } else if (slash > 0) {
    n = NumberFrom(t, 1);
    f = NumberFrom(t, slash + 1);
  } else if (dot > 1) {
    f = NumberFrom(t, 1);
  }
  std::optional<float> p = NumberFrom(t, dot + 1);
  if (!z || !n || !f || !p) return std::nullopt;
  return TypedAddress{*z, *n, *f, *p};
}

TypedAddress ParseAddress(std::string_view text, const ZoneNet& current_net, float node_before) {
  std::optional<TypedAddress> address = ParseAddressInRange(text, current_net, node_before);
  if (!address) {
    throw platform::Failure(platform::kOverflow,
                            "address part beyond the number range: " + std::string(text));
  }
  return *address;
}

std::string FormatAddress(const NodeAddress& address) {
  if (address.node == -1) return "";
  // Made in place, without a string for each part: the compiler formats an address several
  // times per entry, and most addresses fit a string's inline buffer.
  std::string text;
  char part[8];
  auto append = [&text, &part](int16_t value) {
    text.append(part, std::to_chars(part, part + sizeof part, value).ptr);
  };
  append(address.zone);
  text += ':';
  append(address.net);
  text += '/';
  append(address.node);
  text += '.';
  append(address.point);
  return text;
}

// The key is HEX$ of zone x 10000 + net. The sum is exact in a double for every zone and net a
// single can hold as a whole number, so keys no longer collide above zone 1677. A negative sum
// (only a typed "-1:..." gives one) is written as HEX$ wrote it, in two's complement of 16 bits
// when it fits an integer and of 32 bits otherwise, so the file names match the old program's;
// beyond the 32-bit range HEX$ failed with an overflow, and so does this.
std::string NetFileKey(const ZoneNet& net) {
  double sum =
      std::nearbyint(static_cast<double>(net.zone) * 10000.0 + static_cast<double>(net.net));
  if (!(sum >= -2147483648.0 && sum <= 2147483647.0)) {
    throw platform::Failure(platform::kOverflow, "net key beyond range: " + ZoneNetText(net));
  }
  int64_t key = static_cast<int64_t>(sum);
  uint32_t bits = static_cast<uint32_t>(key);
  if (key < 0 && key >= -32768) bits &= 0xFFFFu;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", bits);
  return buffer;
}

float DateToDayNumber(std::string_view date_text) {
  // Adding both positions finds the first separator of a text that uses one kind.
  size_t separator = PositionOf(date_text, '/') + PositionOf(date_text, '-');
  std::string_view day_text =
      separator < date_text.size() ? date_text.substr(separator, 2) : std::string_view();
  double day = NumericValue(day_text);
  double month = NumericValue(date_text);
  std::string_view year_text =
      date_text.size() > 2 ? date_text.substr(date_text.size() - 2) : date_text;
  double year = 1900.0 + NumericValue(year_text);

  static constexpr int kMonthDays[11] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
  double days = day;
  // A month past 12 counts the eleven months before December; only a damaged text has one.
  for (int m = 1; m <= month - 1 && m <= 11; ++m) days += kMonthDays[m - 1];
  if (month >= 3 && std::fmod(year, 4.0) == 0.0) days += 1.0;
  days += (year - 1900.0) * 365.0 + std::floor((year - 1897.0) / 4.0);
  return static_cast<float>(days);
}

std::string TrimText(std::string_view text) { return std::string(TrimTextView(text)); }

std::string_view TrimTextView(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string_view rest = text.substr(first, text.find_last_not_of(' ') - first + 1);
  unsigned char lead = static_cast<unsigned char>(rest[0]);
  // A field that was never written holds one filler byte repeated (zero bytes, mostly).
  if (rest.size() > 3 && (lead < 32 || lead > 126) &&
      rest.find_first_not_of(rest[0]) == std::string_view::npos) {
    return {};
  }
  return rest;
}

std::string TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::vector<std::string> WrapToWidth(std::string_view text, size_t width) {
  std::vector<std::string> rows;
  while (text.size() > width) {
    // At the last blank that keeps the row within the width; a word longer than a row (a path)
    // fills the row and goes on in the next.
    size_t cut = text.substr(0, width + 1).find_last_of(' ');
    const size_t next_blank = cut == std::string_view::npos ? cut : text.find(' ', cut + 1);
    const size_t next_word =
        (next_blank == std::string_view::npos ? text.size() : next_blank) - (cut + 1);
    if (cut == std::string_view::npos || cut == 0 || next_word > width) cut = width;
    rows.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  rows.emplace_back(text);
  return rows;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseLetter(c);
  return upper;
}

std::string ZoneNetText(const ZoneNet& net) {
  return NumberText(net.zone) + ":" + NumberText(net.net);
}

std::string AddTrailingBackslash(std::string_view path) {
  if (!path.empty() && path.back() == '\\') return std::string(path);
  return std::string(path) + "\\";
}

}  // namespace common
