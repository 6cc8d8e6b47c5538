#include "tracker/packet_walk.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/values/value_routines.h"

namespace tracker {

namespace {

constexpr size_t kHourOffset = 10;
constexpr size_t kMinuteOffset = 12;
constexpr size_t kPacketTypeOffset = 18;
constexpr uint16_t kPacketType2 = 2;
constexpr uint8_t kPackedMessageType = 2;  // the low byte of the type word; the high byte is 0
constexpr std::string_view kAreaPrefix = "AREA:";

uint16_t Word(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The part of the packet in memory: one block, moved as the walk needs another. The walk goes
// forward but may step back to where a given-up message's last chunk began.
class PacketWindow {
 public:
  // buffer holds kPacketWindowSize bytes; what it holds is never looked at before it is read.
  PacketWindow(PacketBytes& packet, uint8_t* buffer)
      : packet_(packet), size_(packet.size()), buffer_(buffer) {}

  int64_t size() const { return size_; }

  // The first count bytes of the packet, fewer when it is shorter.
  std::span<const uint8_t> Front(size_t count) {
    if (begin_ != 0 || end_ == 0) Load(0);
    const int64_t held = std::min(end_, size_);
    return {buffer_, static_cast<size_t>(std::min(static_cast<int64_t>(count), held))};
  }

  // The byte at position, which lies before size().
  uint8_t At(int64_t position) {
    if (position < begin_ || position >= end_) Load(position);
    return buffer_[static_cast<size_t>(position - begin_)];
  }

  // The position of the first byte 0 in [from, to), to at most size().
  std::optional<int64_t> FindZero(int64_t from, int64_t to) {
    while (from < to) {
      if (from < begin_ || from >= end_) Load(from);
      const int64_t stop = std::min(to, end_);
      const uint8_t* first = buffer_ + (from - begin_);
      const void* zero = std::memchr(first, 0, static_cast<size_t>(stop - from));
      if (zero != nullptr) return from + (static_cast<const uint8_t*>(zero) - first);
      from = stop;
    }
    return std::nullopt;
  }

 private:
  void Load(int64_t position) {
    begin_ = position;
    const size_t got = packet_.CopyAt(position, std::span(buffer_, kPacketWindowSize));
    end_ = position + static_cast<int64_t>(got);
    // A file cut short while it is read ends the packet there, as if a byte 0 stood there.
    if (got == 0) {
      size_ = position;
      buffer_[0] = 0;
      end_ = position + 1;
    }
  }

  PacketBytes& packet_;
  int64_t size_;
  uint8_t* buffer_;
  int64_t begin_ = 0;
  int64_t end_ = 0;
};

// Where one message ends and where its text lies.
struct MessageExtent {
  int64_t end = 0;         // one past its last byte
  int64_t text_begin = 0;  // valid when has_text
  int64_t text_end = 0;    // the text's byte 0, or the message's end without one
  bool has_text = false;
};

MessageExtent FindMessageExtent(PacketWindow& window, int64_t start, ScanControl& control) {
  MessageExtent extent;
  const int64_t size = window.size();
  int64_t cursor = start + static_cast<int64_t>(kMessageFixedSize);
  if (cursor >= size) {
    extent.end = size;
    return extent;
  }
  // Three byte 0s end the names and the subject; the fourth ends the text.
  int zeros_seen = 0;
  std::optional<int64_t> text_zero;
  const double search_began = control.Seconds();
  int64_t chunk_begin = cursor;
  while (true) {
    const int64_t chunk_end = std::min(chunk_begin + static_cast<int64_t>(kSearchChunkSize), size);
    while (cursor < chunk_end) {
      std::optional<int64_t> zero = window.FindZero(cursor, chunk_end);
      if (!zero) {
        cursor = chunk_end;
        break;
      }
      cursor = *zero + 1;
      if (++zeros_seen == 3) {
        extent.has_text = true;
        extent.text_begin = cursor;
      } else if (zeros_seen == 4) {
        text_zero = *zero;
        break;
      }
    }
    const bool escape = control.TakeEscape();
    if (text_zero) {
      extent.end = *text_zero + 1;
      break;
    }
    if (chunk_end >= window.size()) {
      extent.end = window.size();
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

// Reads the tag a byte at a time, so an "AREA:" line of any length costs no memory.
void MessageTag(PacketWindow& window, const MessageExtent& extent, std::string& tag) {
  const int64_t area_size = static_cast<int64_t>(kAreaPrefix.size());
  bool opens_with_area = extent.has_text && extent.text_end - extent.text_begin >= area_size;
  for (size_t i = 0; opens_with_area && i < kAreaPrefix.size(); ++i) {
    opens_with_area = window.At(extent.text_begin + static_cast<int64_t>(i)) ==
                      static_cast<uint8_t>(kAreaPrefix[i]);
  }
  if (!opens_with_area) {
    tag = kNoAreaTag;
    return;
  }
  int64_t position = extent.text_begin + area_size;
  while (position < extent.text_end && window.At(position) == ' ') ++position;
  tag.clear();
  while (position < extent.text_end && tag.size() < kLongestTag) {
    const uint8_t byte = window.At(position++);
    if (byte == '\r') break;
    tag += static_cast<char>(byte);
  }
  tag.erase(tag.find_last_not_of(' ') + 1);
  if (tag.empty()) tag = kNetmailTag;
  for (char& c : tag) c = common::UpperCaseLetter(c);
}

int64_t WalkMessages(PacketWindow& window, ScanControl& control, const MessageSink& on_message,
                     std::string& tag) {
  int64_t messages = 0;
  int64_t position = static_cast<int64_t>(kPacketHeaderSize);
  while (position + 2 <= window.size() && window.At(position) == kPackedMessageType &&
         window.At(position + 1) == 0) {
    MessageExtent extent = FindMessageExtent(window, position, control);
    MessageTag(window, extent, tag);
    ++messages;
    on_message(tag, extent.end - position);
    position = extent.end;
  }
  return messages;
}

}  // namespace

size_t MemoryPacketBytes::CopyAt(int64_t offset, std::span<uint8_t> out) {
  if (offset < 0 || offset >= size()) return 0;
  const size_t count = std::min(out.size(), bytes_.size() - static_cast<size_t>(offset));
  std::memcpy(out.data(), bytes_.data() + offset, count);
  return count;
}

bool IsSoundPacketHeader(std::span<const uint8_t> packet) {
  if (packet.size() < kPacketFieldsSize) return false;
  return Word(packet, kHourOffset) <= 23 && Word(packet, kMinuteOffset) <= 59 &&
         Word(packet, kPacketTypeOffset) == kPacketType2;
}

int64_t WalkPackedMessages(PacketBytes& packet, ScanControl& control,
                           const MessageSink& on_message) {
  auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kPacketWindowSize);
  PacketWindow window(packet, buffer.get());
  std::string tag;
  return WalkMessages(window, control, on_message, tag);
}

std::optional<int64_t> WalkPacket(PacketBytes& packet, ScanControl& control,
                                  const MessageSink& on_message) {
  return PacketWalker().Walk(packet, control, on_message);
}

PacketWalker::PacketWalker()
    // Left as allocated: every byte is read into it before it is looked at.
    : window_(std::make_unique_for_overwrite<uint8_t[]>(kPacketWindowSize)) {}

std::optional<int64_t> PacketWalker::Walk(PacketBytes& packet, ScanControl& control,
                                          const MessageSink& on_message) {
  PacketWindow window(packet, window_.get());
  if (!IsSoundPacketHeader(window.Front(kPacketHeaderSize))) return std::nullopt;
  return WalkMessages(window, control, on_message, tag_);
}

int64_t WalkPackedMessages(std::span<const uint8_t> packet, ScanControl& control,
                           const MessageSink& on_message) {
  MemoryPacketBytes bytes(packet);
  return WalkPackedMessages(bytes, control, on_message);
}

}  // namespace tracker
