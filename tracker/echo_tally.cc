#include "tracker/echo_tally.h"

#include <limits>

#include "platform/files/failure.h"

namespace tracker {

namespace {

int32_t CheckedCounter(int64_t value, const std::string& tag) {
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
    throw platform::Failure(platform::kOverflow, "counter of echo " + tag + " overflows");
  }
  return static_cast<int32_t>(value);
}

}  // namespace

EchoTally::EchoTally(common::TrafficData& data, size_t bound)
    : data_(data), bound_(bound), encoded_size_(common::EncodedSize(data)) {
  for (size_t i = 0; i < data_.echos.size(); ++i) echo_index_.emplace(data_.echos[i].tag, i);
}

void EchoTally::AddMessage(const std::string& tag, int64_t size_bytes) {
  auto found = echo_index_.find(tag);
  if (found != echo_index_.end()) {
    common::EchoTraffic& echo = data_.echos[found->second];
    int32_t bytes = CheckedCounter(int64_t{echo.bytes} + size_bytes, tag);
    int32_t messages = CheckedCounter(int64_t{echo.messages} + 1, tag);
    echo.bytes = bytes;
    echo.messages = messages;
    return;
  }
  common::EchoTraffic echo{tag, CheckedCounter(size_bytes, tag), 1};
  if (encoded_size_ + common::EncodedSize(echo) > bound_ && tag != common::kOtherEchosTag) {
    // The one record past the bound: whatever else comes is added to it.
    AddMessage(common::kOtherEchosTag, size_bytes);
    if (!first_crowded_out_) first_crowded_out_ = tag;
    return;
  }
  encoded_size_ += common::EncodedSize(echo);
  echo_index_.emplace(tag, data_.echos.size());
  data_.echos.push_back(std::move(echo));
}

}  // namespace tracker
