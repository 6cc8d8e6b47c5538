// The areasum binary run as cron runs it: no terminal, so nothing is polled.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "common/records/traffic_data.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"
#include "tracker/test_packets.h"

namespace tracker {
namespace {

using testing::EchoText;
using testing::PackedMessage;
using testing::Packet;
using testing_support::RunProgram;
using testing_support::TempDir;

const char kBanner[] = "\nAREASUM TRACKING UNIT, v2.10 07-Mar-93\n\n";

TEST(AreasumProgram, HelpEndsAtOnceWithStatusZero) {
  TempDir dir;
  auto result = RunProgram(AREASUM_BINARY, {"/?"}, {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.substr(0, sizeof kBanner - 1), kBanner);
  EXPECT_NE(result.output.find("Calling format: AREASUM"), std::string::npos);
  EXPECT_FALSE(dir.Exists(common::kTrafficDataFileName));
}

TEST(AreasumProgram, ScansInTheCurrentDirectoryAndShowsTheSummary) {
  TempDir dir;
  std::string message = PackedMessage(EchoText("  boats  "));
  dir.Write("0001.pkt", Packet({message, message, PackedMessage("netmail\r")}));
  auto result = RunProgram(AREASUM_BINARY, {"scan", "show"}, {"TALLYMAN"}, dir.path());
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("Processing 0001.pkt      3 counted in 0 seconds"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("\nBOATS "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n/NETMAIL/ "), std::string::npos) << result.output;
  common::TrafficData saved = common::DecodeTrafficData(dir.Read(common::kTrafficDataFileName));
  ASSERT_EQ(saved.echos.size(), 2u);
  EXPECT_EQ(saved.echos[0], (common::EchoTraffic{"BOATS", int32_t(2 * message.size()), 2}));
}

// "SCAN" inside a data path once scanned the current directory and added its packets to the
// figures the cost calculation bills; a second run counted them twice.
TEST(AreasumProgram, AKeywordInsideAPathAsksForNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("scanner"));
  dir.Write("0001.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  auto result = RunProgram(AREASUM_BINARY, {"DATA:" + dir.path() + "/scanner", "SHOW"},
                           {"TALLYMAN=" + dir.path()}, dir.path());
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(result.output.find("Processing"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("No echo traffic recorded"), std::string::npos) << result.output;
  EXPECT_EQ(dir.Size("scanner/" + std::string(common::kTrafficDataFileName)), 0);
}

TEST(AreasumProgram, ErrorLineExitsOneAndLogsBesideTallyman) {
  TempDir dir;
  auto result =
      RunProgram(AREASUM_BINARY, {"DATA:" + dir.path() + "/nowhere"}, {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);
  // Both lines name the directory that is not there.
  const std::string missing = dir.path() + "/nowhere/";
  EXPECT_EQ(result.output, std::string(kBanner) + "Error  76   at line  100: " + missing + "\n");
  std::string log = dir.Read("TALLYMAN.LOG");
  EXPECT_EQ(log.size(), 17 + 34 + missing.size() + 2) << log;
  EXPECT_EQ(log.substr(17), " > AREASUM: Error 76 at line 100: " + missing + "\r\n");
}

// A damaged AREASUM.DAT once gave "Error 5 at line 100" and nothing more, on every later run
// too: now the line names the file and the byte where its damage begins.
TEST(AreasumProgram, ADamagedDataFileIsNamedWithTheByteOnEveryRun) {
  TempDir dir;
  std::string damaged = common::EncodeTrafficData({1, {{"BOATS", 10, 1}}});
  damaged[10] = '\x7f';  // BOATS's closing byte 0: its record runs into the counters
  dir.Write(common::kTrafficDataFileName, damaged);
  for (int run = 1; run <= 2; ++run) {
    auto result = RunProgram(AREASUM_BINARY, {"SHOW"}, {"TALLYMAN=" + dir.path()});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, std::string(kBanner) + "Error  5   at line  120: " + dir.prefix() +
                                 "AREASUM.DAT: damaged at byte 5\n");
  }
  EXPECT_EQ(dir.Read(common::kTrafficDataFileName), damaged);
}

common::TrafficData SavedData(const TempDir& dir) {
  return common::DecodeTrafficData(dir.Read(common::kTrafficDataFileName));
}

int64_t MessagesOf(const common::TrafficData& data, const std::string& tag) {
  for (const common::EchoTraffic& echo : data.echos) {
    if (echo.tag == tag) return echo.messages;
  }
  return 0;
}

// One packet with a 32,740-byte AREA: line used to fill AREASUM.DAT to its limit, after which
// every new echo failed the run. Its tag is now cut to 80 characters.
TEST(AreasumProgram, AHugeTagThenANewEchoAreBothCountedAndSaved) {
  TempDir data;
  TempDir first, second;
  first.Write("a.pkt", Packet({PackedMessage("AREA:" + std::string(32740, 'w') + "\rbody\r")}));
  second.Write("b.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  for (const TempDir* in : {&first, &second}) {
    auto result = RunProgram(AREASUM_BINARY, {"SCAN:" + in->path(), "DATA:" + data.path()},
                             {"TALLYMAN=" + data.path()});
    EXPECT_EQ(result.exit_status, 0) << result.output;
  }
  common::TrafficData saved = SavedData(data);
  ASSERT_EQ(saved.echos.size(), 2u);
  EXPECT_EQ(saved.echos[0].tag, std::string(80, 'W'));
  EXPECT_EQ(saved.echos[1].tag, "BOATS");
  EXPECT_LT(data.Size(common::kTrafficDataFileName), 200);
}

// As found: a peer's message took a known echo's byte counter past 2,147,483,647 (here the
// counter stands near it already), and the scan failed with "Error 6 at line 320", saved
// nothing, and failed again on every later scan of that echo. Now both scans save and exit 0.
TEST(AreasumProgram, AHostileCounterStopsNeitherThisScanNorALaterOne) {
  TempDir data, hostile, later;
  const std::string boats = PackedMessage(EchoText("BOATS", std::string(500, 'x') + "\r"));
  const std::string fish = PackedMessage(EchoText("FISH"));
  hostile.Write("a.pkt", Packet({boats}));
  hostile.Write("b.pkt", Packet({fish, fish}));
  later.Write("c.pkt", Packet({boats, fish}));
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  data.Write(common::kTrafficDataFileName,
             common::EncodeTrafficData({33998, {{"BOATS", kMax - 100, 7}}}));
  for (const TempDir* in : {&hostile, &later}) {
    auto result = RunProgram(AREASUM_BINARY, {"SCAN:" + in->path()}, {"TALLYMAN=" + data.path()});
    EXPECT_EQ(result.exit_status, 0) << result.output;
  }
  const common::TrafficData saved = SavedData(data);
  ASSERT_EQ(saved.echos.size(), 2u);
  EXPECT_EQ(saved.echos[0], (common::EchoTraffic{"BOATS", kMax, 9}));
  EXPECT_EQ(saved.echos[1], (common::EchoTraffic{"FISH", 3 * int32_t(fish.size()), 3}));
  const std::string log = data.Read("TALLYMAN.LOG");
  const std::string line = " > AREASUM: BOATS at the counter limit (2147483647) in " +
                           data.prefix() + "AREASUM.DAT - counted no further\r\n";
  ASSERT_EQ(log.size(), 2 * (17 + line.size())) << log;
  EXPECT_EQ(log.substr(17, line.size()), line);
}

TEST(AreasumProgram, AMissingScanDirectoryIsAnErrorLine) {
  TempDir dir;
  auto result = RunProgram(AREASUM_BINARY, {"SCAN:" + dir.path() + "/no-such-inbound"},
                           {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, std::string(kBanner) + "Error  76   at line  300: " + dir.path() +
                               "/no-such-inbound/\n");
  // Nothing was saved: the run failed before it counted anything (loading made the file, empty).
  EXPECT_EQ(dir.Size(common::kTrafficDataFileName), 0);
}

TEST(AreasumProgram, ScanKeepsThePermissionBitsOfTheDataFile) {
  TempDir dir;
  dir.Write("0001.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  dir.Write(common::kTrafficDataFileName, common::EncodeTrafficData({33998, {}}));
  ::chmod(dir.File(common::kTrafficDataFileName).c_str(), 0600);
  auto result = RunProgram(AREASUM_BINARY, {"SCAN"}, {"TALLYMAN"}, dir.path());
  ASSERT_EQ(result.exit_status, 0) << result.output;
  struct stat info;
  ASSERT_EQ(::stat(dir.File(common::kTrafficDataFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(MessagesOf(SavedData(dir), "BOATS"), 1);
}

// As found: the mailer user owns AREASUM.DAT and shares it with the billing user through their
// group; a scan run by the billing user once left the file in the billing user's own group, which
// locked the mailer out. Now it keeps the group (and its permission bits).
TEST(AreasumProgram, AScanByAnotherUserOfTheGroupKeepsTheFileShared) {
  const char kSetpriv[] = "/usr/bin/setpriv";
  if (geteuid() != 0 || access(kSetpriv, X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  }
  constexpr int kMailer = 41001, kBilling = 41002, kFido = 42001;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  dir.Write("0001.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  dir.Write(common::kTrafficDataFileName, common::EncodeTrafficData({33998, {}}));
  const std::string data_file = dir.File(common::kTrafficDataFileName);
  ASSERT_EQ(::chown(data_file.c_str(), kMailer, kFido), 0);
  ASSERT_EQ(::chmod(data_file.c_str(), 0660), 0);
  auto result =
      RunProgram(kSetpriv,
                 {"--reuid=" + std::to_string(kBilling), "--regid=" + std::to_string(kBilling),
                  "--groups=" + std::to_string(kFido), AREASUM_BINARY, "SCAN"},
                 {"TALLYMAN"}, dir.path());
  ASSERT_EQ(result.exit_status, 0) << result.output;
  struct stat info;
  ASSERT_EQ(::stat(data_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, static_cast<gid_t>(kFido));
  EXPECT_EQ(info.st_mode & 07777, 0660u);
  EXPECT_EQ(MessagesOf(SavedData(dir), "BOATS"), 1);
}

// As found: SIGTERM or SIGHUP while areasum rewrote a 16 MiB AREASUM.DAT left the temporary
// beside it. Now the signal removes it first: the run ends by the signal, AREASUM.DAT is the old
// file or the new one, whole, and nothing stands beside it. The signal is sent the moment the
// temporary appears; a run that renamed it into place before the signal came counts for nothing,
// so a few are tried until one is caught in the middle of the rewrite.
TEST(AreasumProgram, TermOrHangupDuringTheRewriteLeavesNoTemporary) {
  TempDir in;
  in.Write("a.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  common::TrafficData traffic{1, {}};
  for (size_t i = 0; i < (common::kTrafficDataBound - 100) / 90; ++i) {
    const std::string tag = "E" + std::to_string(i);
    traffic.echos.push_back({tag + std::string(80 - tag.size(), 'X'), 1, 1});
  }
  const std::string old_bytes = common::EncodeTrafficData(traffic);
  for (int signal_number : {SIGTERM, SIGHUP}) {
    int caught_in_the_middle = 0;
    for (int attempt = 1; attempt <= 10 && caught_in_the_middle == 0; ++attempt) {
      TempDir data;
      data.Write(common::kTrafficDataFileName, old_bytes);
      const int watch = inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, data.path().c_str(), IN_CREATE), 0);
      testing_support::StartedProgram run = testing_support::StartProgram(
          AREASUM_BINARY, {"SCAN:" + in.path()}, {"TALLYMAN=" + data.path()});
      bool signalled = false;
      alignas(inotify_event) char events[4096];
      pollfd waiting{watch, POLLIN, 0};
      while (!signalled && poll(&waiting, 1, 20000) > 0) {
        const ssize_t got = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && std::string(event->name).find(".new~") != std::string::npos) {
            kill(run.pid, signal_number);
            signalled = true;
          }
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      close(watch);
      const int status = testing_support::KillProgram(run, signal_number);
      ASSERT_TRUE(signalled) << "no temporary appeared";
      EXPECT_EQ(data.LeftTemporaries(), std::vector<std::string>{}) << signal_number;
      const std::string stored = data.Read(common::kTrafficDataFileName);
      if (stored == old_bytes) {
        EXPECT_EQ(status, 128 + signal_number);
        ++caught_in_the_middle;
      } else {
        EXPECT_EQ(MessagesOf(common::DecodeTrafficData(stored), "BOATS"), 1);
      }
    }
    EXPECT_EQ(caught_in_the_middle, 1) << "no run was caught in the middle of its rewrite";
  }
}

// head ends after the first line while the scan still writes its "Processing" lines: the scan
// goes on, saves and ends normally.
TEST(AreasumProgram, OutputIntoAPipeThatClosesEarlyStillSaves) {
  TempDir data, in;
  constexpr int kPackets = 200;
  for (int i = 0; i < kPackets; ++i) {
    in.Write("p" + std::to_string(1000 + i) + ".pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  }
  const std::string command = "('" + std::string(AREASUM_BINARY) + "' 'SCAN:" + in.path() +
                              "' 'DATA:" + data.path() + "' SHOW; echo $? > '" +
                              data.File("status") + "') | head -1";
  auto result = RunProgram("/bin/sh", {"-c", command}, {"TALLYMAN=" + data.path()});
  EXPECT_EQ(result.output, "\n");
  EXPECT_EQ(data.Read("status"), "0\n");
  EXPECT_EQ(MessagesOf(SavedData(data), "BOATS"), kPackets);
}

// Two scans of different packet folders started together on one data directory: the second
// waits for the first, so AREASUM.DAT holds the sum of both.
TEST(AreasumProgram, TwoScansAtOnceBothCount) {
  constexpr int kPackets = 60;
  TempDir first, second;
  for (int i = 0; i < kPackets; ++i) {
    first.Write("a" + std::to_string(1000 + i) + ".pkt", Packet({PackedMessage(EchoText("ONE"))}));
    second.Write("b" + std::to_string(1000 + i) + ".pkt",
                 Packet({PackedMessage(EchoText("TWO")), PackedMessage(EchoText("ONE"))}));
  }
  for (int round = 0; round < 5; ++round) {
    TempDir data;
    testing_support::ProgramResult results[2];
    std::vector<std::thread> runs;
    const TempDir* inbound[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
      runs.emplace_back([&, i] {
        results[i] =
            RunProgram(AREASUM_BINARY, {"SCAN:" + inbound[i]->path()}, {"TALLYMAN=" + data.path()});
      });
    }
    for (std::thread& run : runs) run.join();
    for (const auto& result : results) ASSERT_EQ(result.exit_status, 0) << result.output;
    common::TrafficData saved = SavedData(data);
    EXPECT_EQ(MessagesOf(saved, "ONE"), 2 * kPackets) << round;
    EXPECT_EQ(MessagesOf(saved, "TWO"), kPackets) << round;
  }
}

}  // namespace
}  // namespace tracker
