// The three shapes of an address: as records hold it (NodeAddress), as the programs read it from
// text and write it to the companion processor's files (TypedAddress), and the zone:net of a net
// (ZoneNet).
#pragma once

#include <compare>
#include <cstdint>

namespace common {

// Zone and net of a net as the programs hold them (single precision, as typed addresses are read).
struct ZoneNet {
  float zone = 0.0f;
  float net = 0.0f;
  bool operator==(const ZoneNet&) const = default;
};

struct NodeAddress {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  int16_t point = 0;
  // Ordered zone, net, node, point, so an address can key an ordered map.
  auto operator<=>(const NodeAddress&) const = default;
  ZoneNet zone_net() const { return {static_cast<float>(zone), static_cast<float>(net)}; }
};

// The no-address value: 0:0, node -1, point 0.
inline constexpr NodeAddress kNoAddress{0, 0, -1, 0};

// An address as ParseAddress reads it: four single-precision parts that need not be whole nor
// fit a record's 16-bit fields. The queue, schedule and receiver list files carry these parts as
// they were read.
struct TypedAddress {
  float zone = 0.0f;
  float net = 0.0f;
  float node = 0.0f;
  float point = 0.0f;
  bool operator==(const TypedAddress&) const = default;
  ZoneNet zone_net() const { return {zone, net}; }
};

// A record's address with its parts as singles (exact: every 16-bit number is a single).
TypedAddress ToTypedAddress(const NodeAddress& address);

// Where a record is meant: each part stored into its 16-bit field as the system stores numbers,
// rounded to the nearest integer with a half to the even neighbour; a part beyond -32768..32767
// is the overflow failure.
NodeAddress ToNodeAddress(const TypedAddress& address);

}  // namespace common
