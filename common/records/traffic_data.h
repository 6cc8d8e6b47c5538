// The traffic data file AREASUM.DAT: the day recording began and the bytes and messages counted
// per echo. The billing program's cost calculation reads the same bytes, so the layout is a
// contract between the two programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr char kTrafficDataFileName[] = "AREASUM.DAT";

// clang-format off
// File, offsets from 0, integers little-endian:
//   0      int32   start day (DayNumber)
//   4      EchoTraffic records back to back, in the order each echo was first counted
// EchoTraffic record, variable length, no alignment:
//   0      byte 1
//   1      the tag, n bytes (n >= 0), never a byte 0
//   1+n    byte 0
//   2+n    int32   bytes counted
//   6+n    int32   messages counted
// clang-format on
inline constexpr size_t kStartDaySize = 4;
inline constexpr size_t kRecordOverheadSize = 10;

// Both programs hold the whole file in memory. Up to this bound every echo gets a record of its
// own; past it the scan counts a new echo's traffic under kOtherEchosTag, as it counts mail
// without an area under "NETMAIL" and "/NETMAIL/", so that no packet can make a scan fail.
inline constexpr size_t kTrafficDataBound = 16 * 1024 * 1024;
inline constexpr char kOtherEchosTag[] = "/OTHER ECHOS/";
// The bound and the one record of kOtherEchosTag that may stand past it: no file this system
// writes is larger, and a larger one is not read.
inline constexpr size_t kMaxTrafficDataSize =
    kTrafficDataBound + (sizeof kOtherEchosTag - 1) + kRecordOverheadSize;

struct EchoTraffic {
  std::string tag;
  int32_t bytes = 0;
  int32_t messages = 0;
  bool operator==(const EchoTraffic&) const = default;
};

struct TrafficData {
  int32_t start_day = 0;
  std::vector<EchoTraffic> echos;
  bool operator==(const TrafficData&) const = default;
};

// Walks the records one by one. Bytes that are not whole records (a damaged file: no byte 1 at
// a record's start, no byte 0 after its tag, counters cut short, fewer than 4 bytes in all) are
// an illegal-function-call failure that names host_path, the file read, and the byte (from 1)
// where the record that is not whole begins; the counters themselves are taken as they stand.
TrafficData DecodeTrafficData(std::string_view bytes, const std::string& host_path = {});

// The failure of a damaged file: "damaged at byte N" of host_path, N counted from 1.
[[noreturn]] void ThrowTrafficDataDamaged(const std::string& host_path, size_t byte_number);
std::string EncodeTrafficData(const TrafficData& data);

inline size_t EncodedSize(const EchoTraffic& echo) { return echo.tag.size() + kRecordOverheadSize; }
size_t EncodedSize(const TrafficData& data);

}  // namespace common
