/*
 * Reads and writes the fields of record byte spans. Integers and the bit patterns of singles and
 * doubles go through two little-endian helpers of up to 8 bytes; texts are copied as they stand on
 * reading and cut or blank-padded on writing. None of these checks the span's length, so offset +
 * width must lie inside it.
 */
#include "common/records/record_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace common {

namespace {

uint64_t GetLittleEndian(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  // Builds from the highest byte down: {0x34, 0x12} at width 2 gives 0x1234.
  for (size_t i = width; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}

void PutLittleEndian(std::span<uint8_t> bytes, size_t offset, size_t width, uint64_t value) {
  for (size_t i = 0; i < width; ++i) {
    // Lowest byte first; bits above width × 8 are dropped.
    bytes[offset + i] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

int32_t GetInt32(std::span<const uint8_t> bytes, size_t offset) {
  // Narrowing through uint32 first turns FF FF FF FF into −1.
  return static_cast<int32_t>(static_cast<uint32_t>(GetLittleEndian(bytes, offset, 4)));
}

void PutInt32(std::span<uint8_t> bytes, size_t offset, int32_t value) {
  PutLittleEndian(bytes, offset, 4, static_cast<uint32_t>(value));
}

float GetSingle(std::span<const uint8_t> bytes, size_t offset) {
  // The same bits taken as an IEEE single; no numeric conversion.
  return std::bit_cast<float>(static_cast<uint32_t>(GetLittleEndian(bytes, offset, 4)));
}

void PutSingle(std::span<uint8_t> bytes, size_t offset, float value) {
  PutLittleEndian(bytes, offset, 4, std::bit_cast<uint32_t>(value));
}

double GetDouble(std::span<const uint8_t> bytes, size_t offset) {
  return std::bit_cast<double>(GetLittleEndian(bytes, offset, 8));
}

void PutDouble(std::span<uint8_t> bytes, size_t offset, double value) {
  PutLittleEndian(bytes, offset, 8, std::bit_cast<uint64_t>(value));
}

std::string GetText(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset), width);
}

void PutText(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text) {
  // Straight into the record: a record of 4096 bytes has a dozen texts too long for a string's
  // inline buffer, and it is encoded for every record a compilation writes.
  const size_t length = std::min(text.size(), width);
  // memcpy with a null pointer is undefined even for zero bytes, and an empty string_view's data
  // may be null.
  if (length > 0) std::memcpy(bytes.data() + offset, text.data(), length);
  // Blanks fill the rest: "AB" at width 5 becomes "AB   "; longer text is cut, so the fill is then
  // empty.
  std::memset(bytes.data() + offset + length, ' ', width - length);
}

std::string FixedText(std::string_view text, size_t width) {
  std::string fixed(text.substr(0, width));
  fixed.resize(width, ' ');
  return fixed;
}

}  // namespace common
