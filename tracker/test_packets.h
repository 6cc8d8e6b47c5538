// Packets and scan controls built inside tests: FTS-0001 type-2 bytes made field by field, so a
// test shows exactly which byte is wrong.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tracker/scan_control.h"

namespace tracker::testing {

// A 58-byte packet header with the three fields the scan looks at.
std::string PacketHeader(uint16_t hour = 12, uint16_t minute = 30, uint16_t packet_type = 2);

// One packed message: type word 2, 32 more fixed bytes, then the names, the subject and the
// text, each with its byte 0.
std::string PackedMessage(std::string_view text, std::string_view to = "All",
                          std::string_view from = "Sysop", std::string_view subject = "Hello");

// Header, the messages, and the two closing zero bytes.
std::string Packet(std::initializer_list<std::string> messages);

// A packet of count messages, each of another echo with an 80-character tag, as a peer or a
// large hub sends them.
std::string PacketOfManyEchos(int count);

// A message text that names its echo.
std::string EchoText(std::string_view tag, std::string_view body = "Some words.\r");

inline std::span<const uint8_t> AsBytes(std::string_view bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Time that moves only when read, by a fixed step; ESC at chosen polls (counted from 1).
class ScriptedScanControl : public ScanControl {
 public:
  explicit ScriptedScanControl(double seconds_per_reading = 0.0, std::deque<int> escape_polls = {})
      : seconds_per_reading_(seconds_per_reading), escape_polls_(std::move(escape_polls)) {}
  void BeginPolling() override { ++polling_depth_; }
  void EndPolling() override { --polling_depth_; }
  double Seconds() override { return now_ += seconds_per_reading_; }
  bool TakeEscape() override {
    ++polls_;
    if (!escape_polls_.empty() && escape_polls_.front() == polls_) {
      escape_polls_.pop_front();
      return true;
    }
    return false;
  }
  int polls() const { return polls_; }
  int polling_depth() const { return polling_depth_; }

 private:
  double seconds_per_reading_;
  std::deque<int> escape_polls_;
  double now_ = 0.0;
  int polls_ = 0;
  int polling_depth_ = 0;
};

}  // namespace tracker::testing
