// The stored amounts only a damaged record holds, for the tests of every reader of money: each
// must stop on them, naming the file, before a sum spreads them into healthy records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "common/records/record_bytes.h"

namespace testing_support {

struct DamagedAmount {
  float value;
  const char* text;  // as the failure shows it
};

inline std::vector<DamagedAmount> DamagedAmounts() {
  const float infinity = std::numeric_limits<float>::infinity();
  return {{std::numeric_limits<float>::quiet_NaN(), "NAN"},
          {infinity, "INF"},
          {-infinity, "-INF"},
          {3e38f, "3E+38"}};
}

// bytes with the single at offset replaced by value, as a damaged disk could leave it.
inline std::string WithSingleAt(std::string bytes, size_t offset, float value) {
  common::PutSingle(std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()),
                    offset, value);
  return bytes;
}

}  // namespace testing_support
