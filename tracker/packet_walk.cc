#include "tracker/packet_walk.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/value_routines.h"

namespace tracker {

namespace {

constexpr size_t kHourOffset = 10;
constexpr size_t kMinuteOffset = 12;
constexpr size_t kPacketTypeOffset = 18;
constexpr uint16_t kPacketType2 = 2;
constexpr uint16_t kPackedMessageType = 2;
constexpr std::string_view kAreaPrefix = "AREA:";

uint16_t Word(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Where one message ends and where its text lies.
struct MessageExtent {
  size_t end = 0;         // one past its last byte
  size_t text_begin = 0;  // valid when has_text
  size_t text_end = 0;    // the text's byte 0, or the message's end without one
  bool has_text = false;
};

MessageExtent FindMessageExtent(std::span<const uint8_t> packet, size_t start,
                                ScanControl& control) {
  MessageExtent extent;
  size_t cursor = start + kMessageFixedSize;
  if (cursor >= packet.size()) {
    extent.end = packet.size();
    return extent;
  }
  // Three byte 0s end the names and the subject; the fourth ends the text.
  int zeros_seen = 0;
  std::optional<size_t> text_zero;
  const double search_began = control.Seconds();
  size_t chunk_begin = cursor;
  while (true) {
    size_t chunk_end = std::min(chunk_begin + kSearchChunkSize, packet.size());
    while (cursor < chunk_end) {
      const void* zero = std::memchr(packet.data() + cursor, 0, chunk_end - cursor);
      if (zero == nullptr) {
        cursor = chunk_end;
        break;
      }
      size_t at = static_cast<size_t>(static_cast<const uint8_t*>(zero) - packet.data());
      cursor = at + 1;
      if (++zeros_seen == 3) {
        extent.has_text = true;
        extent.text_begin = cursor;
      } else if (zeros_seen == 4) {
        text_zero = at;
        break;
      }
    }
    const bool escape = control.TakeEscape();
    if (text_zero) {
      extent.end = *text_zero + 1;
      break;
    }
    if (chunk_end == packet.size()) {
      extent.end = packet.size();
      break;
    }
    if (escape || control.Seconds() - search_began > kMessageSearchSeconds) {
      extent.end = chunk_begin;
      break;
    }
    chunk_begin = chunk_end;
  }
  extent.text_end = text_zero ? *text_zero : extent.end;
  if (extent.has_text && extent.text_begin > extent.text_end) extent.has_text = false;
  return extent;
}

void MessageTag(std::span<const uint8_t> packet, const MessageExtent& extent, std::string& tag) {
  std::string_view text;
  if (extent.has_text) {
    text = std::string_view(reinterpret_cast<const char*>(packet.data()) + extent.text_begin,
                            extent.text_end - extent.text_begin);
  }
  if (!text.starts_with(kAreaPrefix)) {
    tag = kNoAreaTag;
    return;
  }
  std::string_view line = text.substr(kAreaPrefix.size());
  line = line.substr(0, line.find('\r'));
  size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    tag = kNetmailTag;
    return;
  }
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  tag = common::UpperCase(line);
}

}  // namespace

bool IsSoundPacketHeader(std::span<const uint8_t> packet) {
  if (packet.size() < kPacketFieldsSize) return false;
  return Word(packet, kHourOffset) <= 23 && Word(packet, kMinuteOffset) <= 59 &&
         Word(packet, kPacketTypeOffset) == kPacketType2;
}

int64_t WalkPackedMessages(std::span<const uint8_t> packet, ScanControl& control,
                           const MessageSink& on_message) {
  int64_t messages = 0;
  std::string tag;
  size_t position = kPacketHeaderSize;
  while (position + 2 <= packet.size() && Word(packet, position) == kPackedMessageType) {
    MessageExtent extent = FindMessageExtent(packet, position, control);
    MessageTag(packet, extent, tag);
    ++messages;
    on_message(tag, static_cast<int64_t>(extent.end - position));
    position = extent.end;
  }
  return messages;
}

}  // namespace tracker
