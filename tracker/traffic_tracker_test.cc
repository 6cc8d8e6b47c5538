/*
 * Runs the whole tracker against temporary directories and checks what it prints, its exit status,
 * the bytes of AREASUM.DAT and the TALLYMAN.LOG lines. The tests cover help, the choice of data
 * directory, SCAN and SHOW, the start-day reset, DELETE:, the error lines for a missing directory
 * and a damaged file, a counter at its limit, and a sweep of file faults during the save. Each
 * TrackerRun starts from a fresh state with a clock fixed at one day and a scripted scan control.
 */
#include "tracker/traffic_tracker.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "common/values/value_routines.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"
#include "testing/temp_dir.h"
#include "tracker/test_packets.h"

namespace tracker {
namespace {

using namespace std::string_literals;
using testing::EchoText;
using testing::PackedMessage;
using testing::Packet;
using testing::ScriptedScanControl;
using testing_support::TempDir;

// The fixed clock's day; the start days in these tests are counted from it.
const int32_t kToday = static_cast<int32_t>(common::DateToDayNumber("03-07-1993"));
const std::string kBanner = "\nAREASUM TRACKING UNIT, v2.10 07-Mar-93\n\n";

// One whole run of the tracker with TALLYMAN naming a temporary data directory.
struct TrackerRun {
  TempDir data;
  platform::CapturingPlainConsole console;
  platform::FixedClock clock{"03-07-1993", "12:30:00"};
  ScriptedScanControl control;
  TrackerState state;
  // Stays -1 until Run has returned.
  int status = -1;

  TrackerRun() {
    state.tallyman = data.path();
    state.console = &console;
    state.clock = &clock;
    state.scan_control = &control;
  }
  std::string Run(const std::vector<std::string>& words) {
    state.command_line = CommandLineFromArguments(words);
    status = RunTrafficTracker(state);
    return console.output();
  }
  // Writes the encoded data straight into the TALLYMAN directory, without running the tracker.
  void WriteData(const common::TrafficData& traffic) const {
    data.Write(common::kTrafficDataFileName, common::EncodeTrafficData(traffic));
  }
  common::TrafficData ReadData() const {
    return common::DecodeTrafficData(data.Read(common::kTrafficDataFileName));
  }
};

// The start day is 10 days back, which a run shows as 11 days recorded.
const common::TrafficData kThreeEchos{kToday - 10,
                                      {{"BOATS", 1000, 3}, {"FISH", 50, 1}, {"R50.SYSOP", 7, 1}}};

// A start day in the future shows that help skips the load, because a load would have reset it;
// the SCAN word next to -h does not start a scan either.
TEST(RunTrafficTracker, HelpShowsTheCallingFormatAndTouchesNothing) {
  TrackerRun run;
  common::TrafficData future{kToday + 5, {}};
  run.WriteData(future);
  EXPECT_EQ(run.Run({"scan", "-h"}),
            kBanner +
                "Calling format: AREASUM [SCAN[:packetpath]] [DATA:datapath] [DELETE:areaname]\n"
                "\n"
                "  packetpath = The path to where the packets to process are\n"
                "  datapath   = The path where the data file (AREASUM.DAT) is stored\n"
                "  areaname   = The areaname that you want to delete the data for\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.ReadData(), future);
}

TEST(RunTrafficTracker, EmptyCommandLineShowsTheSummaryOfANewFile) {
  TrackerRun run;
  EXPECT_EQ(run.Run({}), kBanner +
                             "Traffic Summary Since 03-07-1993  (1 days recorded)\n\n"
                             "No echo traffic recorded in areasum data file\n");
  EXPECT_EQ(run.status, 0);
  // Created empty by the load; it gets its start day only when something writes it.
  EXPECT_EQ(run.data.Size(common::kTrafficDataFileName), 0);
}

// Only the DATA: directory gets the file that the load creates; the TALLYMAN directory stays
// without one.
TEST(RunTrafficTracker, DataPathOnTheCommandLineWinsOverTallyman) {
  TrackerRun run;
  TempDir other;
  run.Run({"DATA:" + other.path()});
  EXPECT_TRUE(other.Exists(common::kTrafficDataFileName));
  EXPECT_FALSE(run.data.Exists(common::kTrafficDataFileName));
}

// Without SHOW, SCAN prints the packet lines but no summary, and saves the counts with today as
// the start day, since the load found no file. With both words, the scan runs before the summary
// whatever their order.
TEST(RunTrafficTracker, ScanShowsTheSummaryOnlyWhenAskedTo) {
  TempDir in;
  in.Write("a.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  TrackerRun scan_only;
  std::string output = scan_only.Run({"SCAN:" + in.path()});
  EXPECT_NE(output.find("Processing a.pkt"), std::string::npos);
  EXPECT_EQ(output.find("Traffic Summary"), std::string::npos);
  EXPECT_EQ(scan_only.ReadData().start_day, kToday);

  TrackerRun scan_and_show;
  output = scan_and_show.Run({"show", "scan:" + in.path()});
  EXPECT_LT(output.find("Processing a.pkt"), output.find("Traffic Summary"));
  EXPECT_NE(output.find("\nBOATS "), std::string::npos);
}

TEST(LoadTrafficData, StartDayAfterTodayIsResetAndWrittenAtOnce) {
  // Each of these command lines loads the file, so each resets the start day to today: the plain
  // summary, a delete that finds its echo, and a delete that does not.
  for (std::vector<std::string> words :
       std::vector<std::vector<std::string>>{{}, {"DELETE:FISH"}, {"DELETE:NOSUCH"}}) {
    TrackerRun run;
    common::TrafficData future = kThreeEchos;
    future.start_day = kToday + 400;
    run.WriteData(future);
    run.Run(words);
    common::TrafficData expected = future;
    expected.start_day = kToday;
    // Only the successful delete also removes FISH, the second record.
    if (words == std::vector<std::string>{"DELETE:FISH"})
      expected.echos.erase(expected.echos.begin() + 1);
    EXPECT_EQ(run.ReadData(), expected) << run.console.output();
  }
}

// A start day 10 days back is kept, and the report counts 11 days.
TEST(LoadTrafficData, StartDayUpToTodayStays) {
  TrackerRun run;
  run.WriteData(kThreeEchos);
  run.Run({"SHOW"});
  EXPECT_EQ(run.ReadData(), kThreeEchos);
  EXPECT_NE(run.console.output().find("Since 02-25-1993  (11 days recorded)"), std::string::npos);
}

TEST(DeleteEcho, RemovesTheRecordWherEverItStands) {
  struct Case {
    std::string tag;
    std::vector<std::string> left;
  } cases[] = {
      {"R50.SYSOP", {"BOATS", "FISH"}},
      {"FISH", {"BOATS", "R50.SYSOP"}},
      {"boats", {"FISH", "R50.SYSOP"}},  // tags are stored upper-cased
  };
  // The cases remove the last, the middle and the first record, the first by a lower-case tag; the
  // message shows the upper-cased tag.
  for (const Case& c : cases) {
    TrackerRun run;
    run.WriteData(kThreeEchos);
    std::string output = run.Run({"DELETE:" + c.tag});
    std::vector<std::string> left;
    for (const common::EchoTraffic& echo : run.ReadData().echos) left.push_back(echo.tag);
    EXPECT_EQ(left, c.left) << c.tag;
    EXPECT_EQ(output, kBanner + common::UpperCase(c.tag) + " succesfully deleted from data file\n");
    EXPECT_EQ(run.status, 0);
  }
  // With DELETE: as one word and the tag as the next, BOATS is still named, and afterwards the
  // file holds only the 4-byte start day.
  TrackerRun only;
  only.WriteData(common::TrafficData{kToday, {{"BOATS", 1, 1}}});
  only.Run({"DELETE:", "BOATS"});
  EXPECT_EQ(only.data.Size(common::kTrafficDataFileName), 4);
  EXPECT_EQ(only.ReadData(), (common::TrafficData{kToday, {}}));
}

TEST(DeleteEcho, UnknownOrEmptyTagChangesNothing) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      // The tag is all the rest of the line: here "BOATS SCAN", and no scan runs.
      {{"DELETE:BOATS", "SCAN"},
       "Specified echo not found -- Echo NOT deleted from data file...\n"},
      // The bytes 1, "X", 0 stand inside BOATS's counters, but X has no record.
      {{"DELETE:X"}, "Specified echo not found -- Echo NOT deleted from data file...\n"},
      {{"DELETE:"}, "No echo named after DELETE: -- Echo NOT deleted from data file...\n"},
  };
  // The file must read back byte for byte, which shows that none of these runs rewrote it.
  for (const Case& c : cases) {
    TrackerRun run;
    const std::string bytes =
        common::EncodeTrafficData(common::TrafficData{kToday, {{"BOATS", 0x00580100, 3}}});
    ASSERT_NE(bytes.find("\x01X\x00"s), std::string::npos);
    run.data.Write(common::kTrafficDataFileName, bytes);
    EXPECT_EQ(run.Run(c.words), kBanner + c.message);
    EXPECT_EQ(run.data.Read(common::kTrafficDataFileName), bytes);
    EXPECT_EQ(run.status, 0);
  }
}

TEST(OnTrackerError, ConsoleLineAndLogLineInTheTallymanDirectory) {
  TrackerRun run;
  std::string output = run.Run({"DATA:" + run.data.path() + "/missing/dir"});
  const std::string missing = run.data.path() + "/missing/dir/";
  EXPECT_EQ(output, kBanner + "Error  76   at line  100: " + missing + "\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.data.Read("TALLYMAN.LOG"),
            "03-07-93 12:30:00 > AREASUM: Error 76 at line 100: " + missing + "\r\n");
}

// A damaged or oversized AREASUM.DAT keeps its error number and line, and both error lines name
// the file and where it is damaged; nothing is written, so a later run says the same.
TEST(OnTrackerError, DamagedOrOversizedDataFileIsNamedWithTheByte) {
  const std::string three_echos = common::EncodeTrafficData(kThreeEchos);  // 52 bytes
  struct Case {
    std::string bytes;
    std::vector<std::string> words;
    int code;
    int line;
    std::string remark;
  } cases[] = {
      {std::string(common::kMaxTrafficDataSize + 1, '\0'), {"SHOW"}, 15, 100, ""},
      {"\x01\x02"s, {"SHOW"}, 5, 100, ": damaged at byte 1"},
      {three_echos + "\x01"
                     "BROKEN"s,
       {"SHOW"},
       5,
       120,
       ": damaged at byte 53"},
      {three_echos.substr(0, 4) + "\x02"s + three_echos.substr(5),
       {"SCAN"},
       5,
       120,
       ": damaged at byte 5"},
      {common::EncodeTrafficData({kToday, {{"BOATS", 10, 1}, {"FISH", 100, 0}}}),
       {"SHOW"},
       11,
       400,
       ": echo FISH counted 0 messages"},
  };
  for (const Case& c : cases) {
    TrackerRun run;
    run.data.Write(common::kTrafficDataFileName, c.bytes);
    // run.data.prefix() is the directory as the failures name it, so subject is the whole text
    // after the colon.
    const std::string subject = run.data.prefix() + "AREASUM.DAT" + c.remark;
    const std::string code = std::to_string(c.code);
    const std::string line = std::to_string(c.line);
    const std::string log_line =
        "03-07-93 12:30:00 > AREASUM: Error " + code + " at line " + line + ": " + subject + "\r\n";
    std::string log;
    // Two runs on the same directory: the second must print the same error, leave the file as it
    // was and add a second, identical log line.
    for (int run_number = 1; run_number <= 2; ++run_number) {
      const std::string output = run.Run(c.words);
      EXPECT_EQ(output.substr(output.rfind("Error ")),
                "Error  " + code + "   at line  " + line + ": " + subject + "\n");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.data.Read(common::kTrafficDataFileName), c.bytes);
      log += log_line;
      EXPECT_EQ(run.data.Read("TALLYMAN.LOG"), log);
    }
  }
}

// A scan that meets a counter at its limit ends as any other: the summary shows the held counter
// beside the other echos' new figures, and the run exits 0.
TEST(RunTrafficTracker, ACounterAtItsLimitEndsTheRunNormally) {
  TempDir in;
  in.Write("a.pkt", Packet({PackedMessage(EchoText("FISH"))}));
  in.Write("b.pkt", Packet({PackedMessage(EchoText("BOATS"))}));
  TrackerRun run;
  common::TrafficData full = kThreeEchos;
  // BOATS starts 10 bytes below the 32-bit limit. Its new message would push the bytes past the
  // limit, so they are held at the limit while the message count still rises from 3 to 4.
  full.echos[0].bytes = std::numeric_limits<int32_t>::max() - 10;
  run.WriteData(full);
  std::string output = run.Run({"SCAN:" + in.path(), "SHOW"});
  EXPECT_NE(output.find("Processing b.pkt      1 counted in 0 seconds"), std::string::npos)
      << output;
  EXPECT_NE(output.find("\nBOATS           2,147,483,647       4"), std::string::npos) << output;
  EXPECT_EQ(run.status, 0);
  common::TrafficData saved = run.ReadData();
  EXPECT_EQ(saved.echos[0].bytes, std::numeric_limits<int32_t>::max());
  // FISH's count from a.pkt is saved as usual: 1 became 2.
  EXPECT_EQ(saved.echos[1].messages, 2);
  // The scripted scan control's polling depth is back at 0 after the run.
  EXPECT_EQ(run.control.polling_depth(), 0);
}

// A scan saving its counts, failed, stopped or torn at every file change: AREASUM.DAT holds the
// counts before the scan or after it, never a mixture, and never a lost echo; also when a counter
// reaches its limit and the log is written after the save.
TEST(SaveTrafficData, EveryStepFailingOrStoppingLeavesTheOldOrTheNewFile) {
  TempDir in;
  // Two messages, so that both an existing echo and a new echo, NEWS, change the file.
  in.Write("a.pkt", Packet({PackedMessage(EchoText("BOATS")), PackedMessage(EchoText("NEWS"))}));
  common::TrafficData at_limit = kThreeEchos;
  at_limit.echos[0].bytes = std::numeric_limits<int32_t>::max() - 1;
  // The second start value puts BOATS 1 byte below the limit, so the scan also reaches the limit.
  for (const common::TrafficData& start : {kThreeEchos, at_limit}) {
    std::optional<TrackerRun> run;
    auto setup = [&] {
      run.emplace();
      run->WriteData(start);
    };
    std::string output;
    auto scan = [&] { output = run->Run({"SCAN:" + in.path()}); };
    setup();
    // A fault-free run first fixes the only two contents allowed later, before and after; they
    // must differ, or the sweep would prove nothing.
    const std::string before = run->data.Read(common::kTrafficDataFileName);
    scan();
    ASSERT_EQ(run->status, 0);
    const std::string after = run->data.Read(common::kTrafficDataFileName);
    ASSERT_NE(after, before);
    // SweepFileFaults reruns setup and scan with a fault at each file change in turn and calls the
    // checker after each run; the count it returns is compared below.
    const int64_t steps = testing_support::SweepFileFaults(
        setup, scan,
        [&](const testing_support::FaultedRun& faulted) {
          const std::string stored = run->data.Read(common::kTrafficDataFileName);
          EXPECT_TRUE(stored == before || stored == after);
          EXPECT_EQ(run->data.LeftTemporaries(), std::vector<std::string>{});
          // The tracker's own handler ends a failed save with its error line.
          if (faulted.fault == platform::FileFault::kNoSpace) {
            EXPECT_EQ(run->status, 1);
            EXPECT_NE(output.find("Error  61 "), std::string::npos) << output;
          } else if (faulted.fault == platform::FileFault::kIoError) {
            EXPECT_EQ(run->status, 1);
            EXPECT_NE(output.find("Error  57 "), std::string::npos) << output;
          }
        },
        {.handles_failures = true});
    // The run that starts at the limit has at least one more file change: the log written after
    // the save.
    EXPECT_GE(steps, start == at_limit ? 4 : 3);
  }
}

}  // namespace
}  // namespace tracker
