/*
 * Reads and writes the traffic data file: a 4-byte little-endian start day, then for each echo a
 * record of byte 1, its tag, a zero byte, and two 4-byte integers for bytes and messages. Decoding
 * walks the records and throws a Failure that names, counting from 1, the byte where a record goes
 * wrong. Encoding first sizes a zeroed buffer with EncodedSize, then fills it in the same order
 * that decoding reads, so EncodedSize of an echo must equal the 10 bytes plus tag it places.
 */
#include "common/records/traffic_data.h"

#include <span>

#include "common/records/record_bytes.h"
#include "platform/files/failure.h"

namespace common {

namespace {

constexpr char kRecordStart = 1;
constexpr char kTagEnd = 0;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Positions are told from 1, as the file's layout counts them.
[[noreturn]] void ThrowDamaged(const std::string& host_path, size_t offset) {
  // A zero-based offset of 4 is reported as byte 5.
  ThrowTrafficDataDamaged(host_path, offset + 1);
}

}  // namespace

void ThrowTrafficDataDamaged(const std::string& host_path, size_t byte_number) {
  const std::string remark = "damaged at byte " + std::to_string(byte_number);
  throw platform::Failure(platform::kIllegalFunctionCall, "traffic data " + remark, host_path,
                          remark);
}

TrafficData DecodeTrafficData(std::string_view bytes, const std::string& host_path) {
  // A file too short for the start day is reported at byte 1.
  if (bytes.size() < kStartDaySize) ThrowDamaged(host_path, 0);
  TrafficData data;
  data.start_day = common::GetInt32(Bytes(bytes), 0);
  size_t offset = kStartDaySize;
  while (offset < bytes.size()) {
    if (bytes[offset] != kRecordStart) ThrowDamaged(host_path, offset);
    // The tag ends at its first zero byte.
    size_t tag_end = bytes.find(kTagEnd, offset + 1);
    // tag_end lies inside bytes, so the subtraction cannot wrap. For a tag "AB" at offset 4,
    // tag_end is 7 and the file needs at least 16 bytes.
    if (tag_end == std::string_view::npos || bytes.size() - tag_end - 1 < 8)
      ThrowDamaged(host_path, offset);
    EchoTraffic echo;
    echo.tag = std::string(bytes.substr(offset + 1, tag_end - offset - 1));
    echo.bytes = common::GetInt32(Bytes(bytes), tag_end + 1);
    echo.messages = common::GetInt32(Bytes(bytes), tag_end + 5);
    data.echos.push_back(std::move(echo));
    // Past the zero byte and the two integers; the loop ends only when this lands exactly on the
    // file's end.
    offset = tag_end + 9;
  }
  return data;
}

std::string EncodeTrafficData(const TrafficData& data) {
  std::string bytes(EncodedSize(data), '\0');
  std::span<uint8_t> out{reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()};
  common::PutInt32(out, 0, data.start_day);
  size_t offset = kStartDaySize;
  for (const EchoTraffic& echo : data.echos) {
    bytes[offset] = kRecordStart;
    // Overwrites exactly tag-size bytes in place; the string's length stays the same.
    bytes.replace(offset + 1, echo.tag.size(), echo.tag);
    bytes[offset + 1 + echo.tag.size()] = kTagEnd;
    common::PutInt32(out, offset + 2 + echo.tag.size(), echo.bytes);
    common::PutInt32(out, offset + 6 + echo.tag.size(), echo.messages);
    offset += EncodedSize(echo);
  }
  return bytes;
}

size_t EncodedSize(const TrafficData& data) {
  size_t size = kStartDaySize;
  for (const EchoTraffic& echo : data.echos) size += EncodedSize(echo);
  return size;
}

}  // namespace common
