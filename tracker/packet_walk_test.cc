#include "tracker/packet_walk.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "tracker/test_packets.h"

namespace tracker {
namespace {

using testing::AsBytes;
using testing::EchoText;
using testing::PackedMessage;
using testing::Packet;
using testing::PacketHeader;
using testing::ScriptedScanControl;

struct Walked {
  int64_t count = 0;
  std::vector<std::pair<std::string, int64_t>> messages;  // tag, size
  int64_t TotalSize() const {
    int64_t total = 0;
    for (const auto& message : messages) total += message.second;
    return total;
  }
};

Walked Walk(std::string_view packet, ScanControl& control) {
  Walked walked;
  walked.count = WalkPackedMessages(
      AsBytes(packet), control,
      [&](const std::string& tag, int64_t size) { walked.messages.emplace_back(tag, size); });
  return walked;
}

Walked Walk(std::string_view packet) {
  ScriptedScanControl control;
  return Walk(packet, control);
}

TEST(IsSoundPacketHeader, HourMinuteAndPacketType) {
  struct Case {
    uint16_t hour, minute, type;
    bool sound;
  } cases[] = {
      {23, 59, 2, true},  {0, 0, 2, true},    {24, 0, 2, false},     {0, 60, 2, false},
      {12, 30, 0, false}, {12, 30, 1, false}, {0xFFFF, 0, 2, false}, {12, 30, 0x0202, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSoundPacketHeader(AsBytes(PacketHeader(c.hour, c.minute, c.type))), c.sound)
        << c.hour << ":" << c.minute << " type " << c.type;
  }
}

TEST(IsSoundPacketHeader, FilesTooShortForTheFieldsAreGarbled) {
  std::string header = PacketHeader();
  EXPECT_FALSE(IsSoundPacketHeader(AsBytes(header.substr(0, 19))));
  EXPECT_FALSE(IsSoundPacketHeader(AsBytes("")));
  EXPECT_TRUE(IsSoundPacketHeader(AsBytes(header.substr(0, 20))));
}

TEST(WalkPackedMessages, MessageSizeRunsFromTypeWordThroughTheTextsZero) {
  // 34 fixed bytes, a 6-byte to-user name, a 4-byte from-user name, an 8-byte subject and a
  // 100-byte text, each with its byte 0.
  std::string text = EchoText("BOATS", "");
  text += std::string(99 - text.size(), 'x');
  Walked walked = Walk(Packet({PackedMessage(text, "Alice", "Bob", "Subject")}));
  ASSERT_EQ(walked.count, 1);
  EXPECT_EQ(walked.messages[0], std::make_pair(std::string("BOATS"), int64_t{152}));
}

TEST(WalkPackedMessages, TagOfTheText) {
  struct Case {
    std::string text;
    std::string tag;
  } cases[] = {
      {"AREA:  boats  \rHello\r", "BOATS"},
      {"AREA:fido.General\r", "FIDO.GENERAL"},
      {"AREA:\rHello\r", kNetmailTag},
      {"AREA:   \r", kNetmailTag},
      {"AREA:", kNetmailTag},
      {"Hello\r", kNoAreaTag},
      {"", kNoAreaTag},
      {"area:BOATS\r", kNoAreaTag},
      {"\x01PID: x\rAREA:BOATS\r", kNoAreaTag},  // the line must open the text
      {"AREA:TWO WORDS\r", "TWO WORDS"},
      {"AREA:NO_CR_AT_ALL", "NO_CR_AT_ALL"},  // the tag ends with the text
      {"AREA:A\x01"
       "b\tc\r",
       "A\x01"
       "B\tC"},
  };
  for (const Case& c : cases) {
    Walked walked = Walk(Packet({PackedMessage(c.text)}));
    ASSERT_EQ(walked.count, 1) << c.text;
    EXPECT_EQ(walked.messages[0].first, c.tag) << c.text;
  }
}

TEST(WalkPackedMessages, MessagesInOrderUpToTheEndMarker) {
  std::string boats = PackedMessage(EchoText("BOATS"));
  std::string netmail = PackedMessage("Hi there\r");
  std::string fish = PackedMessage(EchoText("FISH", std::string(5000, 'f')));
  // The smallest message there is: every string empty.
  std::string empty = PackedMessage("", "", "", "");
  ASSERT_EQ(empty.size(), 38u);
  // Bytes after the closing zeros are not walked, even when they look like a message.
  std::string packet = Packet({boats, netmail, fish, empty}) + boats;
  Walked walked = Walk(packet);
  ASSERT_EQ(walked.count, 4);
  EXPECT_EQ(walked.messages[0], std::make_pair(std::string("BOATS"), int64_t(boats.size())));
  EXPECT_EQ(walked.messages[1], std::make_pair(std::string(kNoAreaTag), int64_t(netmail.size())));
  EXPECT_EQ(walked.messages[2], std::make_pair(std::string("FISH"), int64_t(fish.size())));
  EXPECT_EQ(walked.messages[3], std::make_pair(std::string(kNoAreaTag), int64_t{38}));
}

TEST(WalkPackedMessages, HeaderOnlyPacketsHoldNoMessage) {
  for (std::string packet : {PacketHeader(), PacketHeader() + std::string(2, '\0'),
                             PacketHeader() + "\x02", PacketHeader() + std::string(500, '\0')}) {
    EXPECT_EQ(Walk(packet).count, 0) << packet.size();
  }
}

// Cut anywhere (fixed part, names, subject, text), a message ends with the file: every byte
// after the header is counted once and nothing past the end is read.
TEST(WalkPackedMessages, TruncatedInEachPartEndsWithTheFile) {
  std::string full = PacketHeader() + PackedMessage(EchoText("BOATS"), "All", "Sysop", "Hi");
  for (size_t cut = kPacketHeaderSize; cut <= full.size(); ++cut) {
    std::string packet = full.substr(0, cut);
    Walked walked = Walk(packet);
    const bool has_type_word = cut >= kPacketHeaderSize + 2;
    ASSERT_EQ(walked.count, has_type_word ? 1 : 0) << cut;
    EXPECT_EQ(walked.TotalSize(), has_type_word ? int64_t(cut - kPacketHeaderSize) : 0) << cut;
    if (has_type_word) {
      const std::string& tag = walked.messages[0].first;
      EXPECT_TRUE(tag == kNoAreaTag || tag == kNetmailTag || std::string("BOATS").starts_with(tag))
          << cut << " " << tag;
    }
  }
}

TEST(WalkPackedMessages, TextWithoutItsZeroEndsWithTheFile) {
  std::string packet = PacketHeader() + PackedMessage(EchoText("BOATS", "no end"));
  packet.pop_back();  // the text's byte 0
  Walked walked = Walk(packet);
  ASSERT_EQ(walked.count, 1);
  EXPECT_EQ(walked.messages[0].first, "BOATS");
  EXPECT_EQ(walked.messages[0].second, int64_t(packet.size() - kPacketHeaderSize));
}

TEST(WalkPackedMessages, RandomBytesAfterASoundHeaderAlwaysEnd) {
  std::mt19937 random(20260317);
  for (int round = 0; round < 300; ++round) {
    std::string packet = PacketHeader();
    size_t length = random() % 9000;
    for (size_t i = 0; i < length; ++i)
      packet += static_cast<char>(random() % 4 == 0 ? 0 : random());
    // Half the rounds start with a message type word, so the walk goes into the noise.
    if (round % 2 == 0 && packet.size() >= kPacketHeaderSize + 2) {
      packet[kPacketHeaderSize] = 2;
      packet[kPacketHeaderSize + 1] = 0;
    }
    Walked walked = Walk(packet);
    EXPECT_LE(walked.TotalSize(), int64_t(packet.size() - kPacketHeaderSize));
    for (const auto& message : walked.messages) EXPECT_GT(message.second, 0);
  }
}

// A tag is cut to 80 characters, wherever its line ends and however many blanks stand in front.
TEST(WalkPackedMessages, LongAreaLineIsCutTo80Characters) {
  const std::string tag80 = std::string(79, 'X') + "Y";
  struct Case {
    std::string line;
    std::string tag;
  } cases[] = {
      {std::string(32740, 'x') + "\r", std::string(80, 'X')},
      {std::string(32740, 'x'), std::string(80, 'X')},  // no CR: the text ends the line
      {tag80 + std::string(5000, 'Z') + "\r", tag80},
      {std::string(3000, ' ') + tag80 + "Z\r", tag80},
      {"ABC" + std::string(77, ' ') + "D\r", "ABC"},  // cut, then the blanks at its end go
      {std::string(81, ' ') + "\r", kNetmailTag},
  };
  for (const Case& c : cases) {
    std::string message = PackedMessage("AREA:" + c.line + "body\r");
    Walked walked = Walk(Packet({message}));
    ASSERT_EQ(walked.count, 1);
    EXPECT_EQ(walked.messages[0], std::make_pair(c.tag, int64_t(message.size()))) << c.line.size();
  }
}

TEST(WalkPackedMessages, KeyboardIsPolledAfterEveryChunk) {
  std::string text = EchoText("BOATS", std::string(3 * kSearchChunkSize, 'b'));
  std::string message = PackedMessage(text);
  ScriptedScanControl control;
  Walked walked = Walk(Packet({message}), control);
  ASSERT_EQ(walked.count, 1);
  EXPECT_EQ(walked.messages[0].second, int64_t(message.size()));
  EXPECT_EQ(control.polls(), 4);
}

// ESC or a search of more than 5 seconds ends a message where its last chunk began; the walk
// goes on from there and stops at bytes that are no message.
TEST(WalkPackedMessages, EscapeOrTimeEndsAMessageWhereItsLastChunkBegan) {
  std::string message = PackedMessage(EchoText("BOATS", std::string(5 * kSearchChunkSize, 'b')));
  std::string packet = Packet({message});
  const int64_t cut_size = int64_t(kMessageFixedSize + kSearchChunkSize);

  ScriptedScanControl escape_at_second_poll(0.0, {2});
  Walked walked = Walk(packet, escape_at_second_poll);
  ASSERT_EQ(walked.count, 1);
  EXPECT_EQ(walked.messages[0], std::make_pair(std::string("BOATS"), cut_size));

  // 3 seconds pass at every reading of the clock: 6 seconds after the second chunk.
  ScriptedScanControl slow(3.0);
  walked = Walk(packet, slow);
  ASSERT_EQ(walked.count, 1);
  EXPECT_EQ(walked.messages[0].second, cut_size);

  // An ESC after the chunk that holds the end changes nothing.
  ScriptedScanControl escape_at_first_poll(0.0, {1});
  walked = Walk(Packet({PackedMessage(EchoText("FISH"))}), escape_at_first_poll);
  ASSERT_EQ(walked.count, 1);
  EXPECT_EQ(walked.messages[0].first, "FISH");
}

// Packet bytes that count the reads made of them.
class CountedPacketBytes : public MemoryPacketBytes {
 public:
  using MemoryPacketBytes::MemoryPacketBytes;
  size_t CopyAt(int64_t offset, std::span<uint8_t> out) override {
    ++reads_;
    return MemoryPacketBytes::CopyAt(offset, out);
  }
  int reads() const { return reads_; }

 private:
  int reads_ = 0;
};

// The header is tested on the block the messages are walked in: a packet no larger than one
// block is read once; a garbled header counts nothing.
TEST(WalkPacket, OneReadPerBlockHeaderIncluded) {
  struct Case {
    std::string name;
    std::string packet;
    std::optional<int64_t> messages;
    int reads;
  } cases[] = {
      {"small", Packet({PackedMessage(EchoText("BOATS")), PackedMessage(EchoText("FISH"))}), 2, 1},
      {"one full block",
       Packet({PackedMessage(EchoText("BOATS", std::string(kPacketWindowSize - 200, 'b')))}), 1, 1},
      {"garbled hour", PacketHeader(24) + PackedMessage(EchoText("BOATS")), std::nullopt, 1},
      {"too short for the fields", PacketHeader().substr(0, 19), std::nullopt, 1},
      {"empty", "", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    CountedPacketBytes bytes(AsBytes(c.packet));
    ScriptedScanControl control;
    int64_t counted = 0;
    EXPECT_EQ(WalkPacket(bytes, control, [&](const std::string&, int64_t) { ++counted; }),
              c.messages)
        << c.name;
    EXPECT_EQ(counted, c.messages.value_or(0)) << c.name;
    EXPECT_EQ(bytes.reads(), c.reads) << c.name;
  }
}

}  // namespace
}  // namespace tracker
