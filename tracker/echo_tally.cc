/*
 * Counts messages into the caller's traffic data in place. The constructor maps each tag to its
 * record's index and measures the encoded size. AddMessage then either updates a found record, or
 * appends a new one while that size stays within the bound, or else passes the message to the
 * common::kOtherEchosTag record. Every counter sum goes through Added, which clamps it to 32 bits.
 */
#include "tracker/echo_tally.h"

#include <algorithm>
#include <limits>

namespace tracker {

EchoTally::EchoTally(common::TrafficData& data, size_t bound)
    : data_(data), bound_(bound), encoded_size_(common::EncodedSize(data)) {
  for (size_t i = 0; i < data_.echos.size(); ++i) echo_index_.emplace(data_.echos[i].tag, i);
}

int32_t EchoTally::Added(int32_t counter, int64_t amount, const std::string& tag) {
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
  const int64_t sum = int64_t{counter} + amount;
  if (sum >= kLowest && sum <= kHighest) return static_cast<int32_t>(sum);
  // insert succeeds only on a tag's first clamp, so first_at_limit_ keeps the earliest such tag.
  if (at_limit_.insert(tag).second && !first_at_limit_) first_at_limit_ = tag;
  return static_cast<int32_t>(std::clamp(sum, kLowest, kHighest));
}

void EchoTally::AddMessage(const std::string& tag, int64_t size_bytes) {
  auto found = echo_index_.find(tag);
  if (found != echo_index_.end()) {
    common::EchoTraffic& echo = data_.echos[found->second];
    echo.bytes = Added(echo.bytes, size_bytes, tag);
    echo.messages = Added(echo.messages, 1, tag);
    return;
  }
  common::EchoTraffic echo{tag, 0, 1};
  // That tag is never crowded out itself, so the recursion below takes one step, even past the
  // bound.
  if (encoded_size_ + common::EncodedSize(echo) > bound_ && tag != common::kOtherEchosTag) {
    // The one record past the bound: whatever else comes is added to it.
    AddMessage(common::kOtherEchosTag, size_bytes);
    if (!first_crowded_out_) first_crowded_out_ = tag;
    return;
  }
  echo.bytes = Added(0, size_bytes, tag);
  encoded_size_ += common::EncodedSize(echo);
  echo_index_.emplace(tag, data_.echos.size());
  data_.echos.push_back(std::move(echo));
}

}  // namespace tracker
