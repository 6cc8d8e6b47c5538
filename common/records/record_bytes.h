// Field-by-field access to record bytes: little-endian integers, IEEE singles and doubles, and
// fixed-width blank-padded texts, at explicit offsets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/values/node_address.h"

namespace common {

// Inline: index words and record keys are read and written by the ten thousand.
inline int16_t GetInt16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
}
inline void PutInt16(std::span<uint8_t> bytes, size_t offset, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(bits >> 8);
}
int32_t GetInt32(std::span<const uint8_t> bytes, size_t offset);
void PutInt32(std::span<uint8_t> bytes, size_t offset, int32_t value);
float GetSingle(std::span<const uint8_t> bytes, size_t offset);
void PutSingle(std::span<uint8_t> bytes, size_t offset, float value);
double GetDouble(std::span<const uint8_t> bytes, size_t offset);
void PutDouble(std::span<uint8_t> bytes, size_t offset, double value);

// An address as records hold it: zone, net, node, point as four 16-bit integers.
inline NodeAddress GetNodeAddress(std::span<const uint8_t> bytes, size_t offset) {
  return NodeAddress{GetInt16(bytes, offset), GetInt16(bytes, offset + 2),
                     GetInt16(bytes, offset + 4), GetInt16(bytes, offset + 6)};
}
inline void PutNodeAddress(std::span<uint8_t> bytes, size_t offset, const NodeAddress& address) {
  PutInt16(bytes, offset, address.zone);
  PutInt16(bytes, offset + 2, address.net);
  PutInt16(bytes, offset + 4, address.node);
  PutInt16(bytes, offset + 6, address.point);
}

// The bytes of a text field exactly as stored (blanks and zero bytes kept).
std::string GetText(std::span<const uint8_t> bytes, size_t offset, size_t width);
// Writes text cut or blank-padded to width.
void PutText(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text);

// A text cut or blank-padded to width: what a fixed-width field holds after an assignment.
std::string FixedText(std::string_view text, size_t width);

}  // namespace common
