// Adds counted messages to the traffic data: one lookup per message through a map of the tags,
// and the limits of the file's layout checked on every addition.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/traffic_data.h"

namespace tracker {

class EchoTally {
 public:
  explicit EchoTally(common::TrafficData& data);

  // Adds the message to its echo's record, or appends a new record with one message. A total
  // beyond the 32-bit counters is an overflow failure; a new record that would take the file
  // past 32,767 bytes is a string-too-long failure. Nothing is changed by a failed addition.
  void AddMessage(const std::string& tag, int64_t size_bytes);

 private:
  common::TrafficData& data_;
  // A damaged file may hold a tag twice; as with a search from the start, the first one counts.
  std::unordered_map<std::string, size_t> echo_index_;
  size_t encoded_size_;
};

}  // namespace tracker
