#include "tracker/packet_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/files/failure.h"
#include "platform/terminal/plain_console.h"
#include "testing/temp_dir.h"
#include "tracker/echo_tally.h"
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

// Records of 90 bytes, then one longer record, until the data stands room_bytes short of its
// bound: too little for any new record when room_bytes is under a record's overhead.
void FillUpToTheBound(common::TrafficData& traffic, size_t room_bytes) {
  const size_t records = (common::kTrafficDataBound - common::EncodedSize(traffic) - 200) / 90;
  for (size_t i = 0; i < records; ++i) {
    std::string tag = "E" + std::to_string(i);
    traffic.echos.push_back({tag + std::string(80 - tag.size(), 'X'), 1, 1});
  }
  const size_t filler = common::kTrafficDataBound - room_bytes - common::kRecordOverheadSize -
                        common::EncodedSize(traffic);
  traffic.echos.push_back({std::string(filler, 'F'), 1, 1});
}

// A peer's message of 2 GiB once took an echo's byte counter past 2,147,483,647: the scan failed
// and saved nothing, and so did every later scan that met the echo. Now the counter stays at its
// limit, in a known echo as in the record of other echos of a full file; the run saves every
// other count, the log names the echo once, and a later scan counts on.
TEST(ScanMailPackets, ACounterAtItsLimitStaysThereAndEveryOtherCountIsSaved) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const std::string other = common::kOtherEchosTag;
  const std::string boats = PackedMessage(EchoText("BOATS"));
  const std::string fish = PackedMessage(EchoText("FISH"));
  const std::string news = PackedMessage(EchoText("NEWS"));
  const auto fish_bytes = static_cast<int32_t>(fish.size());
  TempDir in, later;
  in.Write("a.pkt", Packet({boats, fish, news, boats}));
  in.Write("b.pkt", Packet({fish}));
  later.Write("c.pkt", Packet({boats, news, fish}));
  struct Case {
    const char* what;
    common::EchoTraffic held_before;  // BOATS, or the record of other echos of a full file
    common::EchoTraffic held_after;
    std::string log;
  } cases[] = {
      {"bytes near the limit", {"BOATS", kMax - 10, 1}, {"BOATS", kMax, 3}, "BOATS"},
      {"bytes at the limit", {"BOATS", kMax, 1}, {"BOATS", kMax, 3}, "BOATS"},
      {"messages at the limit",
       {"BOATS", 1, kMax},
       {"BOATS", 1 + 2 * static_cast<int32_t>(boats.size()), kMax},
       "BOATS"},
      {"other echos of a full file near the limit",
       {other, kMax - 10, 1},
       {other, kMax, 2},
       "AREASUM.DAT full (16 MiB) - new echos counted under /OTHER ECHOS/, the first NEWS\r\n"
       "{stamp} > AREASUM: /OTHER ECHOS/"},
  };
  for (const Case& c : cases) {
    ScanRun run(in.path());
    run.state.tallyman = run.data.path();
    common::TrafficData& traffic = run.state.traffic;
    const bool full = c.held_before.tag == other;
    traffic.echos.push_back({"FISH", 1, 1});
    if (full) {
      traffic.echos.push_back({"BOATS", 1, 1});
      FillUpToTheBound(traffic, 5);
    }
    traffic.echos.push_back(c.held_before);
    ScanMailPackets(run.state);
    common::TrafficData saved = run.Saved();
    EXPECT_EQ(saved.echos[0], (common::EchoTraffic{"FISH", 1 + 2 * fish_bytes, 3})) << c.what;
    EXPECT_EQ(saved.echos[full ? saved.echos.size() - 1 : 1], c.held_after) << c.what;
    if (!full) {
      EXPECT_EQ(saved.echos.back(),
                (common::EchoTraffic{"NEWS", static_cast<int32_t>(news.size()), 1}))
          << c.what;
    } else {
      EXPECT_EQ(saved.echos[1],
                (common::EchoTraffic{"BOATS", 1 + 2 * static_cast<int32_t>(boats.size()), 3}))
          << c.what;
    }
    std::string log = "{stamp} > AREASUM: " + c.log + " at the counter limit (2147483647) in " +
                      run.data.prefix() + "AREASUM.DAT - counted no further\r\n";
    for (size_t at; (at = log.find("{stamp}")) != std::string::npos;) {
      log.replace(at, 7, "03-07-93 12:30:00");
    }
    EXPECT_EQ(run.data.Read("TALLYMAN.LOG"), log) << c.what;

    // The hostile packet is gone; the next scan meets the held echo again and counts on.
    run.state.command_line = CommandLineFromArguments({"SCAN:" + later.path()});
    run.state.traffic = saved;
    ScanMailPackets(run.state);
    saved = run.Saved();
    EXPECT_EQ(saved.echos[0], (common::EchoTraffic{"FISH", 1 + 3 * fish_bytes, 4})) << c.what;
    EXPECT_EQ(run.console.output().find("Error"), std::string::npos) << c.what;
  }
}

// A peer's packet of 364 echos with 80-character tags once filled the file to its old limit of
// 32,767 bytes; every later scan that met a new echo then failed, even after the packet was
// gone. Now both scans save, and a hub's 10,000 long tags fit as well.
TEST(ScanMailPackets, ManyLongTagsNeverStopALaterScan) {
  TempDir peer, normal, hub;
  peer.Write("peer.pkt", testing::PacketOfManyEchos(364));
  normal.Write("b.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  hub.Write("hub.pkt", testing::PacketOfManyEchos(10000));
  ScanRun run(peer.path());
  ScanMailPackets(run.state);
  EXPECT_EQ(run.Saved().echos.size(), 364u);
  run.state.command_line = CommandLineFromArguments({"SCAN:" + normal.path()});
  run.state.traffic = run.Saved();
  ScanMailPackets(run.state);
  common::TrafficData saved = run.Saved();
  ASSERT_EQ(saved.echos.size(), 365u);
  EXPECT_EQ(saved.echos.back().tag, "BOATS");

  ScanRun hub_run(hub.path());
  hub_run.state.tallyman = hub_run.data.path();
  ScanMailPackets(hub_run.state);
  saved = hub_run.Saved();
  ASSERT_EQ(saved.echos.size(), 10000u);
  EXPECT_EQ(saved.echos[9999].tag, "ECHO10999" + std::string(71, 'X'));
  EXPECT_EQ(hub_run.data.Size(common::kTrafficDataFileName), 4 + 10000 * 90);
  EXPECT_FALSE(hub_run.data.Exists("TALLYMAN.LOG"));
}

// A data file at its bound: the traffic of new echos is counted under one tag, the log says so
// once, and the file stays within what both programs read.
TEST(ScanMailPackets, AFullFileCountsNewEchosUnderOneTagAndLogsIt) {
  TempDir in;
  in.Write("a.pkt", Packet({PackedMessage(EchoText("FISH")), PackedMessage(EchoText("BOATS")),
                            PackedMessage(EchoText("NEWS")), PackedMessage(EchoText("FISH"))}));
  ScanRun run(in.path());
  run.state.tallyman = run.data.path();
  // FISH, then records up to 5 bytes short of the bound: too little for any new record.
  run.state.traffic.echos.push_back({"FISH", 1, 1});
  FillUpToTheBound(run.state.traffic, 5);
  const size_t records = run.state.traffic.echos.size() - 2;
  ASSERT_LE(common::EncodedSize(run.state.traffic), common::kTrafficDataBound);
  ScanMailPackets(run.state);
  const common::TrafficData saved = run.Saved();
  ASSERT_EQ(saved.echos.size(), records + 3);
  const size_t crowded_out =
      PackedMessage(EchoText("BOATS")).size() + PackedMessage(EchoText("NEWS")).size();
  EXPECT_EQ(saved.echos[0].messages, 3);  // FISH, known, still counts
  EXPECT_EQ(saved.echos.back(),
            (common::EchoTraffic{common::kOtherEchosTag, static_cast<int32_t>(crowded_out), 2}));
  EXPECT_LE(run.data.Size(common::kTrafficDataFileName),
            static_cast<int64_t>(common::kMaxTrafficDataSize));
  EXPECT_EQ(run.data.Read("TALLYMAN.LOG"),
            "03-07-93 12:30:00 > AREASUM: AREASUM.DAT full (16 MiB) - new echos counted under "
            "/OTHER ECHOS/, the first BOATS\r\n");
}

}  // namespace
}  // namespace tracker
