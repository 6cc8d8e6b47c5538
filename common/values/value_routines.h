// The value routines shared by every program: addresses, net file keys, day numbers,
// trimming and directory paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/node_address.h"

namespace common {

// Reads an address text. Missing zone and net come from current_net; a text that gives only a
// point (".3") names a point of node_before, the node of the address read before it.
TypedAddress ParseAddress(std::string_view text, const ZoneNet& current_net,
                          float node_before = 0.0f);
// The same for outside input, without the overflow failure: nothing when a part is a number
// beyond the single range.
std::optional<TypedAddress> ParseAddressInRange(std::string_view text, const ZoneNet& current_net,
                                                float node_before = 0.0f);

// zone:net/node.point; the empty text when node is -1 (no address).
std::string FormatAddress(const NodeAddress& address);

// Upper-case hexadecimal of zone * 10000 + net, computed in exact integers.
std::string NetFileKey(const ZoneNet& net);

// Day count from 01-01-1900 = 1, every year divisible by 4 a leap year, two-digit years.
float DateToDayNumber(std::string_view date_text);

// Blanks (32 only) removed at both ends; a rest of more than 3 characters that is one character
// below 32 or above 126 repeated (a never-written field) becomes empty.
std::string TrimText(std::string_view text);
// The same as a part of text, without a copy.
std::string_view TrimTextView(std::string_view text);

std::string AddTrailingBackslash(std::string_view path);

// Blanks (32 only) removed at both ends, nothing else.
std::string TrimBlanks(std::string_view text);

// The text in rows of at most width characters, broken at blanks (a word longer than a row is
// broken where the row ends); one empty row for an empty text. How a box shows a message that
// comes in one piece.
std::vector<std::string> WrapToWidth(std::string_view text, size_t width);

// The letters a to z upper-cased, every other byte kept: how the programs upper-case command
// lines, names, tags and key names (whatever the locale says of bytes above 127).
std::string UpperCase(std::string_view text);
// The same for one byte, for a loop that upper-cases in place.
inline char UpperCaseLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// zone ":" net, each the plain number text without blanks (2:250).
std::string ZoneNetText(const ZoneNet& net);

}  // namespace common
