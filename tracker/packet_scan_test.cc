#include "tracker/packet_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/failure.h"
#include "platform/plain_console.h"
#include "testing/temp_dir.h"
#include "tracker/echo_tally.h"
#include "tracker/failure_codes.h"
#include "tracker/packet_walk.h"
#include "tracker/test_packets.h"

namespace tracker {
namespace {

using testing::AsBytes;
using testing::EchoText;
using testing::PackedMessage;
using testing::Packet;
using testing::PacketHeader;
using testing::ScriptedScanControl;
using testing_support::TempDir;

// A run of the scan in a temporary data directory, with the packet directory on the command
// line.
struct ScanRun {
  TempDir data;
  platform::CapturingPlainConsole console;
  platform::FixedClock clock{"03-07-1993", "12:30:00"};
  ScriptedScanControl control;
  TrackerState state;

  explicit ScanRun(const std::string& packet_directory) {
    state.command_line = CommandLineFromArguments({"SCAN:" + packet_directory});
    state.data_file = data.prefix() + common::kTrafficDataFileName;
    state.traffic = common::TrafficData{33998, {}};
    state.console = &console;
    state.clock = &clock;
    state.scan_control = &control;
  }
  common::TrafficData Saved() const {
    return common::DecodeTrafficData(data.Read(common::kTrafficDataFileName));
  }
};

std::map<std::string, std::pair<int64_t, int64_t>> ByTag(const common::TrafficData& data) {
  std::map<std::string, std::pair<int64_t, int64_t>> by_tag;
  for (const common::EchoTraffic& echo : data.echos) by_tag[echo.tag] = {echo.messages, echo.bytes};
  return by_tag;
}

TEST(CountedLine, MessagesTimeAndRate) {
  struct Case {
    int64_t messages;
    float seconds;
    const char* line;
  } cases[] = {
      {12, 0.01f, " 12 counted in 0 seconds (%240.00/second)"},  // under 0.05 counts as 0.05
      {1, 0.0f, " 1 counted in 0 seconds (20.00/second)"},
      {0, 0.0f, " 0 counted in 0 seconds ( 0.00/second)"},
      {3, 1.5f, " 3 counted in 1 seconds ( 2.00/second)"},
      {100, 7.99f, " 100 counted in 7 seconds (12.52/second)"},
  };
  for (const Case& c : cases) EXPECT_EQ(CountedLine(c.messages, c.seconds), c.line);
}

// The real packets of the shared data folder, each walked on its own, give exactly the
// messages and bytes per tag of expected-per-tag.csv.
TEST(ScanMailPackets, RealPacketsCountAsExpected) {
  std::string shared = testing_support::SharedDataDir();
  if (shared.empty()) GTEST_SKIP() << "no shared data folder";
  std::string packets = shared + "/packets/";
  std::istringstream csv(testing_support::ReadFileBytes(packets + "expected-per-tag.csv"));
  std::map<std::string, std::map<std::string, std::pair<int64_t, int64_t>>> expected;
  std::map<std::string, int64_t> packet_sizes;
  std::string row;
  std::getline(csv, row);  // heading
  while (std::getline(csv, row)) {
    std::vector<std::string> fields;
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    ASSERT_EQ(fields.size(), 5u) << row;
    expected[fields[0]][fields[2]] = {std::stoll(fields[3]), std::stoll(fields[4])};
    packet_sizes[fields[0]] = std::stoll(fields[1]);
  }
  ASSERT_GE(expected.size(), 30u);
  EXPECT_TRUE(expected["made-here/crashwrite-lowercase-blanks-boats.pkt"].contains("BOATS"));

  for (const auto& [name, tags] : expected) {
    std::string bytes = testing_support::ReadFileBytes(packets + name);
    EXPECT_EQ(int64_t(bytes.size()), packet_sizes[name]) << name;
    ASSERT_TRUE(IsSoundPacketHeader(AsBytes(bytes))) << name;
    common::TrafficData data;
    EchoTally tally(data);
    ScriptedScanControl control;
    WalkPackedMessages(AsBytes(bytes), control,
                       [&](const std::string& tag, int64_t size) { tally.AddMessage(tag, size); });
    EXPECT_EQ(ByTag(data), tags) << name;
  }

  // Whole folders through the scan: duplicated packets count once for each copy.
  for (const std::string folder : {"fsxnet", "made-here"}) {
    std::map<std::string, std::pair<int64_t, int64_t>> totals;
    for (const auto& [name, tags] : expected) {
      if (!name.starts_with(folder + "/")) continue;
      for (const auto& [tag, figures] : tags) {
        totals[tag].first += figures.first;
        totals[tag].second += figures.second;
      }
    }
    ScanRun run(packets + folder);
    ScanMailPackets(run.state);
    EXPECT_EQ(ByTag(run.Saved()), totals) << folder;
    EXPECT_EQ(run.console.output().find("Garbled"), std::string::npos) << run.console.output();
  }
}

TEST(ScanMailPackets, PacketFilesMatchCaseBlindInNameOrder) {
  TempDir in;
  std::string packet = Packet({PackedMessage(EchoText("BOATS"))});
  for (const char* name : {"b.pkt", "A.PKT", "c.Pkt", "d.pkt.bak", "e.txt", "PKT"}) {
    in.Write(name, packet);
  }
  std::filesystem::create_directory(in.File("f.pkt"));
  ScanRun run(in.path());
  ScanMailPackets(run.state);
  const std::string counted = "      1 counted in 0 seconds (20.00/second)\n";
  EXPECT_EQ(run.console.output(), "Processing A.PKT" + counted + "Processing b.pkt" + counted +
                                      "Processing c.Pkt" + counted + "\n");
  EXPECT_EQ(run.Saved().echos,
            (std::vector<common::EchoTraffic>{{"BOATS", int32_t(packet.size() - 60) * 3, 3}}));
  EXPECT_EQ(run.control.polling_depth(), 0);
}

TEST(ScanMailPackets, GarbledPacketsAreSkippedAndTheScanGoesOn) {
  TempDir in;
  std::string message = PackedMessage(EchoText("FISH"));
  in.Write("1.PKT", PacketHeader(24, 0) + message);
  in.Write("2.PKT", PacketHeader(0, 60) + message);
  in.Write("3.PKT", PacketHeader(12, 0, 0) + message);
  in.Write("4.PKT", "short file");
  in.Write("5.PKT", "");
  in.Write("6.PKT", Packet({message}));
  ScanRun run(in.path());
  ScanMailPackets(run.state);
  std::string garbled = "     Garbled Packet--Skipped\n";
  EXPECT_EQ(run.console.output(), "Processing 1.PKT" + garbled + "Processing 2.PKT" + garbled +
                                      "Processing 3.PKT" + garbled + "Processing 4.PKT" + garbled +
                                      "Processing 5.PKT" + garbled +
                                      "Processing 6.PKT      1 counted in 0 seconds "
                                      "(20.00/second)\n\n");
  EXPECT_EQ(run.Saved().echos,
            (std::vector<common::EchoTraffic>{{"FISH", int32_t(message.size()), 1}}));
}

TEST(ScanMailPackets, NoPacketStillWritesTheFile) {
  TempDir in;
  ScanRun run(in.path());
  ScanMailPackets(run.state);
  EXPECT_EQ(run.data.Read(common::kTrafficDataFileName), std::string("\xce\x84\x00\x00", 4));
  EXPECT_EQ(run.console.output(), "\n");
}

TEST(ScanMailPackets, ScanningTwiceDoublesTheFigures) {
  TempDir in;
  in.Write("a.pkt", Packet({PackedMessage(EchoText("BOATS")), PackedMessage("netmail\r"),
                            PackedMessage("AREA:\r")}));
  ScanRun run(in.path());
  ScanMailPackets(run.state);
  common::TrafficData once = run.Saved();
  ScanMailPackets(run.state);
  common::TrafficData twice = run.Saved();
  ASSERT_EQ(once.echos.size(), 3u);
  ASSERT_EQ(twice.echos.size(), 3u);
  for (size_t i = 0; i < once.echos.size(); ++i) {
    EXPECT_EQ(twice.echos[i].tag, once.echos[i].tag);
    EXPECT_EQ(twice.echos[i].bytes, 2 * once.echos[i].bytes);
    EXPECT_EQ(twice.echos[i].messages, 2 * once.echos[i].messages);
  }
  EXPECT_EQ(once.echos[1].tag, kNoAreaTag);
  EXPECT_EQ(once.echos[2].tag, kNetmailTag);
}

// Hostile packets side by side: the scan ends, every packet is reported, and the file it
// writes is whole.
TEST(ScanMailPackets, HostilePacketsLeaveASoundFile) {
  TempDir in;
  std::string full = Packet({PackedMessage(EchoText("BOATS"), "All", "Sysop", "Subject")});
  in.Write("cut-fixed.pkt", full.substr(0, 70));
  in.Write("cut-to.pkt", full.substr(0, 58 + 34 + 2));
  in.Write("cut-subject.pkt", full.substr(0, 58 + 34 + 4 + 6 + 3));
  in.Write("cut-text.pkt", full.substr(0, full.size() - 10));
  in.Write("no-text-zero.pkt", full.substr(0, full.size() - 3));
  in.Write("noise.pkt", PacketHeader() + std::string("\x02\x00\xff\x01\x7f\x02\x00\x00", 8) +
                            std::string(3000, '\x02'));
  ScanRun run(in.path());
  ScanMailPackets(run.state);
  common::TrafficData saved = run.Saved();
  int64_t messages = 0;
  for (const common::EchoTraffic& echo : saved.echos) messages += echo.messages;
  EXPECT_EQ(messages, 6);
  EXPECT_EQ(run.console.output().find("Garbled"), std::string::npos);
}

TEST(ScanMailPackets, AFailedScanLeavesTheFileAsItWas) {
  TempDir in;
  in.Write("a.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  in.Write("b.pkt", testing::PacketOfManyEchos(400));
  ScanRun run(in.path());
  run.data.Write(common::kTrafficDataFileName, common::EncodeTrafficData(run.state.traffic));
  try {
    ScanMailPackets(run.state);
    ADD_FAILURE() << "400 echos of 80-character tags were stored";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), kStringTooLong);
  }
  EXPECT_EQ(run.state.step, kStepCountMessages);
  EXPECT_EQ(run.control.polling_depth(), 0);
  EXPECT_EQ(run.Saved(), (common::TrafficData{33998, {}}));
}

}  // namespace
}  // namespace tracker
