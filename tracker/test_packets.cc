/*
 * Builds type-2 packet bytes for tests, field by field: a zeroed 58-byte header with chosen words
 * set, messages of a 34-byte fixed part plus four zero-ended strings, and packets that join these
 * and end with two zero bytes. Every word is written low byte first, as the walk reads it.
 */
#include "tracker/test_packets.h"

namespace tracker::testing {

namespace {

// Low byte first: PutWord(s, 4, 1993) stores 0xC9, then 0x07.
void PutWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

}  // namespace

std::string PacketHeader(uint16_t hour, uint16_t minute, uint16_t packet_type) {
  std::string header(58, '\0');
  PutWord(header, 0, 1);  // origin node
  PutWord(header, 2, 2);  // destination node
  PutWord(header, 4, 1993);
  PutWord(header, 6, 2);  // month, from 0
  PutWord(header, 8, 7);
  PutWord(header, 10, hour);
  PutWord(header, 12, minute);
  PutWord(header, 18, packet_type);
  PutWord(header, 20, 250);  // origin net
  PutWord(header, 22, 250);  // destination net
  return header;
}

std::string PackedMessage(std::string_view text, std::string_view to, std::string_view from,
                          std::string_view subject) {
  // Word 0 is the message type 2; bytes 14 to 32 hold the date text, and the rest stays zero.
  std::string fixed(34, '\0');
  PutWord(fixed, 0, 2);
  std::string date = "07 Mar 93  12:30:00";
  fixed.replace(14, date.size(), date);
  std::string message = fixed;
  for (std::string_view part : {to, from, subject, text}) {
    message += part;
    message += '\0';
  }
  return message;
}

std::string Packet(std::initializer_list<std::string> messages) {
  std::string packet = PacketHeader();
  for (const std::string& message : messages) packet += message;
  // These read as a type word of 0, not 2, which ends the walk.
  packet += std::string(2, '\0');
  return packet;
}

std::string PacketOfManyEchos(int count) {
  std::string packet = PacketHeader();
  for (int i = 0; i < count; ++i) {
    std::string tag = "ECHO" + std::to_string(1000 + i);
    // Pads each tag to 80 characters, the most kept, e.g. "ECHO1000" plus 72 'X'.
    tag += std::string(80 - tag.size(), 'X');
    packet += PackedMessage(EchoText(tag));
  }
  packet += std::string(2, '\0');
  return packet;
}

std::string EchoText(std::string_view tag, std::string_view body) {
  return "AREA:" + std::string(tag) + "\r" + std::string(body);
}

}  // namespace tracker::testing
