// Node addresses as records hold them, and the zone:net of the net a program works on.
#pragma once

#include <cstdint>

namespace common {

struct NodeAddress {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  int16_t point = 0;
  bool operator==(const NodeAddress&) const = default;
};

// The no-address value: 0:0, node -1, point 0.
inline constexpr NodeAddress kNoAddress{0, 0, -1, 0};

// Zone and net of a net as the programs hold them (single precision, as typed addresses are read).
struct ZoneNet {
  float zone = 0.0f;
  float net = 0.0f;
  bool operator==(const ZoneNet&) const = default;
};

}  // namespace common
