// The walk of one FidoNet type-2 mail packet (FTS-0001): the header test, then each packed
// message with its echo tag and its size in bytes. The packet is read through a window of a
// fixed size, so a packet of gigabytes costs no more memory than a small one. Packets come from
// outside: any bytes at all give an answer, and the walk always ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tracker/scan_control.h"

namespace tracker {

// clang-format off
// Packet header, offsets from 0; only these fields are looked at:
//   10  uint16  hour          above 23: garbled
//   12  uint16  minute        above 59: garbled
//   18  uint16  packet type   not 2: garbled
// Packed message: message type word (2), 32 more fixed bytes, then to-user name, from-user name,
// subject and text, each ended by a byte 0. A type word that is not 2 ends the packet.
// clang-format on
inline constexpr size_t kPacketHeaderSize = 58;
inline constexpr size_t kPacketFieldsSize = 20;
inline constexpr size_t kMessageFixedSize = 34;
// The search for a message's end goes in chunks; between them the keyboard and the clock are
// looked at, so a damaged message can be given up on.
inline constexpr size_t kSearchChunkSize = 2000;
inline constexpr double kMessageSearchSeconds = 5.0;
// The packet is read a block of this size at a time: a packet no larger is read with one call.
inline constexpr size_t kPacketWindowSize = 256 * 1024;

// Tags are cut to this many characters when stored: real tags are far shorter, and one damaged
// packet must not fill the traffic data to its limit.
inline constexpr size_t kLongestTag = 80;

inline constexpr char kNetmailTag[] = "NETMAIL";   // an "AREA:" line naming no tag
inline constexpr char kNoAreaTag[] = "/NETMAIL/";  // no "AREA:" line

// False for a file too short to hold the header fields, or with an hour above 23, a minute
// above 59 or a packet type other than 2.
bool IsSoundPacketHeader(std::span<const uint8_t> packet);

// The bytes of one packet: a file, or memory in tests.
class PacketBytes {
 public:
  virtual ~PacketBytes() = default;
  virtual int64_t size() const = 0;
  // Copies up to out.size() bytes from offset on; fewer only at the end of the packet.
  virtual size_t CopyAt(int64_t offset, std::span<uint8_t> out) = 0;
};

class MemoryPacketBytes : public PacketBytes {
 public:
  explicit MemoryPacketBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
  size_t CopyAt(int64_t offset, std::span<uint8_t> out) override;

 private:
  std::span<const uint8_t> bytes_;
};

// Calls on_message(tag, size_bytes) for each packed message in order and returns their number.
// The tag is the text after "AREA:" at the very start of the message text, up to the first CR
// or the end of the text, trimmed of blanks, cut to 80 characters and upper-cased; "NETMAIL"
// when that is empty, "/NETMAIL/" without "AREA:". The size runs from the type word through the
// text's byte 0; a message without that byte ends with the file, or, when ESC is pressed or its
// search takes more than 5 seconds, where its last chunk began.
using MessageSink = std::function<void(const std::string& tag, int64_t size_bytes)>;
int64_t WalkPackedMessages(PacketBytes& packet, ScanControl& control,
                           const MessageSink& on_message);
int64_t WalkPackedMessages(std::span<const uint8_t> packet, ScanControl& control,
                           const MessageSink& on_message);

// A whole packet: the header test (IsSoundPacketHeader) on the first block read, then the walk of
// its messages (WalkPackedMessages) in that same block, so that the header costs no read of its
// own. No value, and nothing counted, for a garbled header.
std::optional<int64_t> WalkPacket(PacketBytes& packet, ScanControl& control,
                                  const MessageSink& on_message);

// WalkPacket for packet after packet with one window block for all of them: a scan of thousands
// of small packets allocates it once.
class PacketWalker {
 public:
  PacketWalker();
  std::optional<int64_t> Walk(PacketBytes& packet, ScanControl& control,
                              const MessageSink& on_message);

 private:
  std::unique_ptr<uint8_t[]> window_;
  std::string tag_;
};

}  // namespace tracker
