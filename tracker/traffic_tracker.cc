/*
 * Drives one run of the tracker. After the banner, it either prints the help, or takes a lock in
 * the data directory, loads AREASUM.DAT and then deletes one echo, scans packets, shows the
 * summary, or scans and then shows. Each step stores its number in state.step before it starts. A
 * Failure, an out-of-memory error or any other standard exception thrown below RunTrafficTracker
 * is caught there and passed to OnTrackerError, which prints that number as the error's line and
 * appends the same line to the log. LoadTrafficData must run before DeleteEcho, the scan and the
 * summary, because they all work on state.traffic.
 */
#include "tracker/traffic_tracker.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/activity_log.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/directory_lock.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/record_file.h"
#include "tracker/failure_codes.h"
#include "tracker/packet_scan.h"
#include "tracker/traffic_summary.h"

namespace tracker {

namespace {

constexpr std::string_view kTitle = "AREASUM TRACKING UNIT, v2.10 07-Mar-93";
constexpr std::string_view kHelpLines[] = {
    "Calling format: AREASUM [SCAN[:packetpath]] [DATA:datapath] [DELETE:areaname]",
    "",
    "  packetpath = The path to where the packets to process are",
    "  datapath   = The path where the data file (AREASUM.DAT) is stored",
    "  areaname   = The areaname that you want to delete the data for",
};

int32_t TodayDayNumber(const platform::Clock& clock) {
  return static_cast<int32_t>(common::DateToDayNumber(clock.DateText()));
}

// "Error 76 at line 100: /srv/fido/tallyman/": the failure's line, then what it concerns.
std::string WithSubject(std::string line, const std::string& subject) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line + ": " + subject;
}

int RunAfterBanner(TrackerState& state) {
  const TrackerCommandLine& command_line = state.command_line;
  // Help is handled before the lock and the load, so asking for it never creates, resets or
  // rewrites the data file.
  if (IsHelpRequest(command_line)) {
    for (std::string_view line : kHelpLines) state.console->WriteLine(line);
    return 0;
  }
  const std::string data_directory = TrafficDataDirectory(command_line, state.tallyman_value());
  // data_directory is used as a prefix: empty means the current directory.
  state.data_file = data_directory + common::kTrafficDataFileName;
  // Two runs on one data directory would each save their own figures over the other's: the
  // second waits for the first, from loading the data file to saving it.
  state.step = kStepLoad;
  // The lock object lives until this function returns, so it covers the load, a delete, the scan
  // and the summary. If the other run has not ended within state.lock_wait, Acquire returns no
  // lock.
  std::optional<platform::DirectoryLock> lock =
      platform::DirectoryLock::Acquire(data_directory + kTrackerLockFileName, state.lock_wait);
  if (!lock) {
    const std::string shown =
        data_directory.empty() ? "the current directory" : platform::HostPath(data_directory);
    state.console->WriteLine("Another AREASUM run is using " + shown +
                             " -- try again when it has ended");
    // No step failed, so OnTrackerError is not called and nothing is logged, but the exit status
    // still shows that the run did not do its work.
    return 1;
  }
  LoadTrafficData(state);
  // A DELETE: tag ends the run right after the delete, with no scan and no summary.
  if (std::optional<std::string> tag = DeleteTag(command_line)) {
    DeleteEcho(state, *tag);
    return 0;
  }
  const bool scan = HasKeyword(command_line, "SCAN");
  if (scan) ScanMailPackets(state);
  // SHOW, or a command line with no SCAN, prints the summary; SCAN alone does not.
  if (HasKeyword(command_line, "SHOW") || !scan) ShowTrafficSummary(state);
  return 0;
}

}  // namespace

int RunTrafficTracker(TrackerState& state) {
  // The banner is written before the try, so it appears even when the first step fails.
  state.console->WriteLine();
  state.console->WriteLine(kTitle);
  state.console->WriteLine();
  try {
    return RunAfterBanner(state);
  } catch (const platform::Failure& failure) {
    OnTrackerError(state, failure.code(), failure.Subject());
  } catch (const std::bad_alloc&) {
    OnTrackerError(state, platform::kOutOfMemory);
  } catch (const std::exception&) {
    OnTrackerError(state, kInternalError);
  }
  // This line is reached only after a caught failure, by which point OnTrackerError has printed
  // the error line.
  return 1;
}

void LoadTrafficData(TrackerState& state) {
  state.step = kStepLoad;
  const int32_t today = TodayDayNumber(*state.clock);
  std::string bytes;
  std::string host_path;
  {
    // Opening creates a missing file empty, as the byte-access open always did.
    platform::RecordFile file(state.data_file, 1);
    host_path = file.host_path();
    int64_t length = file.length_bytes();
    // An empty file, new or not, reads as no echos with a start day of today and is not written,
    // so it stays at 0 bytes until a delete or a scan saves it.
    if (length == 0) {
      state.traffic = common::TrafficData{today, {}};
      return;
    }
    // This check runs before the buffer is sized, so an oversized file fails at the load step with
    // kStringTooLong and is never read.
    if (length > static_cast<int64_t>(common::kMaxTrafficDataSize)) {
      throw platform::Failure(kStringTooLong,
                              state.data_file + " is larger than " +
                                  std::to_string(common::kMaxTrafficDataSize) + " bytes",
                              file.host_path());
    }
    bytes.resize(static_cast<size_t>(length));
    file.ReadBytes(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  }
  // A file too short to hold the start day is reported as damaged at byte 1.
  if (bytes.size() < common::kStartDaySize) common::ThrowTrafficDataDamaged(host_path, 1);
  std::span<uint8_t> raw(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  // The start day is the first 32-bit value. A start day 400 days after today is written back as
  // today, with the echo records unchanged byte for byte. The write happens before decoding, so
  // the reset stays saved even if decoding then fails.
  if (common::GetInt32(raw, 0) > today) {
    // Only the start day changes; whatever follows is written back as it was read.
    state.step = kStepResetStartDay;
    common::PutInt32(raw, 0, today);
    platform::ReplaceFile(state.data_file, bytes);
  }
  state.step = kStepDecode;
  state.traffic = common::DecodeTrafficData(bytes, host_path);
}

void DeleteEcho(TrackerState& state, const std::string& tag) {
  state.step = kStepDelete;
  // An empty tag leaves the file alone, and the run still ends with status 0.
  if (tag.empty()) {
    state.console->WriteLine("No echo named after DELETE: -- Echo NOT deleted from data file...");
    return;
  }
  // Tags are stored upper-cased, so "boats" names BOATS as it did when the whole line was
  // upper-cased.
  const std::string wanted = common::UpperCase(tag);
  std::vector<common::EchoTraffic>& echos = state.traffic.echos;
  // The first echo whose upper-cased tag matches is removed, and the stored tag, not the typed
  // one, is printed.
  auto found = std::find_if(echos.begin(), echos.end(), [&wanted](const common::EchoTraffic& echo) {
    return common::UpperCase(echo.tag) == wanted;
  });
  if (found == echos.end()) {
    state.console->WriteLine("Specified echo not found -- Echo NOT deleted from data file...");
    return;
  }
  std::string deleted = found->tag;
  echos.erase(found);
  // The whole data is encoded again and replaces the file; once the last echo is gone, only the
  // start day is left.
  platform::ReplaceFile(state.data_file, common::EncodeTrafficData(state.traffic));
  state.console->WriteLine(deleted + " succesfully deleted from data file");
}

void OnTrackerError(TrackerState& state, int code, const std::string& subject) {
  const int line = state.step;
  std::string console_line =
      "Error " + common::PlainNumberText(code) + "  at line " + common::PlainNumberText(line);
  std::string log_line = common::LogStamp(*state.clock) + " > AREASUM: Error" +
                         common::PlainNumberText(code) + "at line" + common::PlainNumberText(line);
  if (!subject.empty()) {
    console_line = WithSubject(console_line, subject);
    log_line = WithSubject(log_line, subject);
  }
  state.console->WriteLine(console_line);
  try {
    common::WriteLogLine(TrackerLogDirectory(state.tallyman_value()), log_line);
  } catch (const platform::Failure&) {
    // The error line is on the console already; a log that cannot be written changes nothing
    // about how the run ends.
  }
}

}  // namespace tracker
