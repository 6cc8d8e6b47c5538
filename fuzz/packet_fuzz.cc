// A mail packet from outside, any bytes, through the walk a packet file streams through: the
// header test answers, the walk ends, calls back once per message counted with a tag of at most
// 80 characters, and never counts more bytes than the packet holds after its header.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tracker/packet_walk.h"
#include "tracker/scan_control.h"

namespace {

// A clock that never moves and a keyboard never pressed: the walk has to end by itself.
class StillControl : public tracker::ScanControl {
 public:
  double Seconds() override { return 0; }
  bool TakeEscape() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> packet(data, size);
  (void)tracker::IsSoundPacketHeader(packet);
  StillControl control;
  int64_t calls = 0;
  int64_t total = 0;
  const int64_t count =
      tracker::WalkPackedMessages(packet, control, [&](const std::string& tag, int64_t bytes) {
        ++calls;
        total += bytes;
        FUZZ_CHECK(bytes > 0);
        FUZZ_CHECK(tag.find('\r') == std::string::npos && tag.size() <= 80);
      });
  FUZZ_CHECK(count == calls);
  FUZZ_CHECK(total <= static_cast<int64_t>(size > tracker::kPacketHeaderSize
                                               ? size - tracker::kPacketHeaderSize
                                               : 0));
  return 0;
}
