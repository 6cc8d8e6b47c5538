// Adds counted messages to the traffic data: one lookup per message through a map of the tags,
// so that a file of 100,000 echos is counted in linear time, and the bound on the file's size
// checked on every new echo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/records/traffic_data.h"

namespace tracker {

class EchoTally {
 public:
  // bound: the size of the encoded data up to which new echos get records of their own.
  explicit EchoTally(common::TrafficData& data, size_t bound = common::kTrafficDataBound);

  // Adds the message to its echo's record, or appends a new record with one message. A new echo
  // whose record would take the data past the bound is counted under common::kOtherEchosTag
  // instead. A counter that would pass what its 32 bits hold stays at that limit: one peer's
  // 2 GiB message must not stop the counting of every other echo, in this scan or a later one.
  void AddMessage(const std::string& tag, int64_t size_bytes);

  // The first echo counted under common::kOtherEchosTag for want of room; none while none was.
  const std::optional<std::string>& first_crowded_out() const { return first_crowded_out_; }
  // The first echo whose bytes or messages stayed at their limit in this tally, and how many
  // echos did; none while none did.
  const std::optional<std::string>& first_at_limit() const { return first_at_limit_; }
  size_t echos_at_limit() const { return at_limit_.size(); }

 private:
  int32_t Added(int32_t counter, int64_t amount, const std::string& tag);

  common::TrafficData& data_;
  size_t bound_;
  std::optional<std::string> first_crowded_out_;
  std::optional<std::string> first_at_limit_;
  std::unordered_set<std::string> at_limit_;
  // A damaged file may hold a tag twice; as with a search from the start, the first one counts.
  std::unordered_map<std::string, size_t> echo_index_;
  size_t encoded_size_;
};

}  // namespace tracker
