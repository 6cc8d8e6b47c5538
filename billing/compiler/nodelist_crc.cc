/*
 * Computes a table-driven CRC-16 and checks a nodelist's body against the number at the end of its
 * first line. CheckNodelist passes the first line, with any CR removed, to NodelistCheckValue and
 * compares that value with NodelistBodyCrc. NodelistBodyCrc feeds each body byte through AddByte
 * and kByteTable, adding a CR before any LF that lacks one.
 */
#include "billing/compiler/nodelist_crc.h"

#include <array>

#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr char kEndOfList = '\x1A';

// The CRC of each byte value alone, shifted through its eight bits: a list of megabytes is then
// checked a byte at a time instead of a bit at a time.
constexpr std::array<uint16_t, 256> kByteTable = [] {
  std::array<uint16_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    auto crc = static_cast<uint16_t>(value << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ kPolynomial)
                                : static_cast<uint16_t>(crc << 1);
    }
    table[value] = crc;
  }
  return table;
}();

// The high byte of the running CRC, combined with the new byte, selects the table entry, while the
// low byte moves up to meet it; the casts drop the bits shifted past 16.
uint16_t AddByte(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>((crc << 8) ^ kByteTable[(crc >> 8) ^ byte]);
}

std::string_view FirstLine(std::string_view list_bytes) {
  std::string_view line = list_bytes.substr(0, list_bytes.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

uint16_t Crc16(std::string_view bytes, uint16_t crc) {
  for (char c : bytes) crc = AddByte(crc, static_cast<uint8_t>(c));
  return crc;
}

std::optional<uint16_t> NodelistCheckValue(std::string_view first_line) {
  if (!first_line.starts_with(';')) return std::nullopt;
  const size_t colon = first_line.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  // The value is trimmed so that trailing blanks still pass, as in a line ending ": 16569 ".
  const std::string digits = common::TrimText(first_line.substr(colon + 1));
  // Allowing only digits, at most five of them, keeps stoi from failing on signs or overflow;
  // "65536" passes this test and is rejected by the range check below.
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(digits);
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

uint16_t NodelistBodyCrc(std::string_view list_bytes) {
  const size_t first_end = list_bytes.find('\n');
  // A list with no line end has no body and gets 0, so a one-line list whose value reads 0 checks
  // as intact.
  if (first_end == std::string_view::npos) return 0;
  std::string_view body = list_bytes.substr(first_end + 1);
  body = body.substr(0, body.find(kEndOfList));
  uint16_t crc = 0;
  // Because previous starts as LF rather than CR, an LF that opens the body also gets a CR counted
  // in front of it.
  char previous = '\n';
  for (char c : body) {
    // An LF already preceded by a CR adds nothing here, so "A\nB" and "A\r\nB" give the same CRC.
    if (c == '\n' && previous != '\r') crc = AddByte(crc, '\r');
    crc = AddByte(crc, static_cast<uint8_t>(c));
    previous = c;
  }
  return crc;
}

NodelistCheck CheckNodelist(std::string_view list_bytes) {
  const std::optional<uint16_t> expected = NodelistCheckValue(FirstLine(list_bytes));
  if (!expected) return NodelistCheck::kNoCheckValue;
  return NodelistBodyCrc(list_bytes) == *expected ? NodelistCheck::kIntact
                                                  : NodelistCheck::kDamaged;
}

}  // namespace billing
