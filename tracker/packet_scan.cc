#include "tracker/packet_scan.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "common/activity_log.h"
#include "common/numbers/number_text.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/read_only_file.h"
#include "tracker/echo_tally.h"
#include "tracker/packet_walk.h"

namespace tracker {

namespace {

constexpr char kPacketPattern[] = "*.PKT";
constexpr float kShortestElapsedSeconds = 0.05f;

// The packet read through the platform's file, a window at a time.
class FilePacketBytes : public PacketBytes {
 public:
  explicit FilePacketBytes(const platform::ReadOnlyFile& file) : file_(file) {}
  int64_t size() const override { return file_.length_bytes(); }
  size_t CopyAt(int64_t offset, std::span<uint8_t> out) override {
    return file_.CopyAt(offset, out);
  }

 private:
  const platform::ReadOnlyFile& file_;
};

std::string HostDirectory(const std::string& dos_directory) {
  if (dos_directory.empty()) return {};
  std::string host = platform::HostPath(dos_directory);
  if (!host.empty() && host.back() != '/') host += '/';
  return host;
}

// The data file reached its bound in this scan: the operator learns why some traffic stands
// under one tag, and which echo was the first.
void LogCrowdedOutEchos(const TrackerState& state, const std::string& first_tag) {
  common::WriteLogLine(
      TrackerLogDirectory(state.tallyman_value()),
      common::LogStamp(*state.clock) + " > AREASUM: " + common::kTrafficDataFileName + " full (" +
          std::to_string(common::kTrafficDataBound / (1024 * 1024)) +
          " MiB) - new echos counted under " + common::kOtherEchosTag + ", the first " + first_tag);
}

// A counter stayed at its limit in this scan: the operator learns which echo's figures stopped
// growing, and in which file.
void LogEchosAtLimit(const TrackerState& state, const EchoTally& tally) {
  std::string echos = *tally.first_at_limit();
  if (const size_t more = tally.echos_at_limit() - 1; more > 0) {
    echos += " and " + std::to_string(more) + (more == 1 ? " more echo" : " more echos");
  }
  common::WriteLogLine(TrackerLogDirectory(state.tallyman_value()),
                       common::LogStamp(*state.clock) + " > AREASUM: " + echos +
                           " at the counter limit (" +
                           std::to_string(std::numeric_limits<int32_t>::max()) + ") in " +
                           platform::HostPath(state.data_file) + " - counted no further");
}

}  // namespace

std::string CountedLine(int64_t messages, float elapsed_seconds) {
  float elapsed =
      elapsed_seconds < kShortestElapsedSeconds ? kShortestElapsedSeconds : elapsed_seconds;
  float rate = static_cast<float>(messages) / elapsed;
  return common::PlainNumberText(messages) + "counted in" +
         common::PlainNumberText(static_cast<int64_t>(std::floor(elapsed))) +
         common::FormatPicture("seconds (##.##/second)", rate);
}

void ScanMailPackets(TrackerState& state) {
  state.step = kStepFindPackets;
  std::string directory = PacketDirectory(state.command_line);
  // A directory that is not there is a mistyped path, not a directory without packets.
  if (!directory.empty() && !platform::DirectoryExists(directory)) {
    throw platform::Failure(platform::kPathNotFound, "no packet directory " + directory,
                            HostDirectory(directory));
  }
  std::vector<std::string> names = platform::FindMatchingFiles(directory + kPacketPattern);
  std::string host_directory = HostDirectory(directory);

  EchoTally tally(state.traffic);
  PacketWalker walker;
  ScanControl& control = *state.scan_control;
  PollingScope polling(control);
  // Each packet is opened in the directory as listed, without walking its path again.
  const platform::FileDescriptor packet_directory =
      names.empty() ? platform::FileDescriptor()
                    : platform::ReadOnlyFile::OpenDirectory(host_directory);
  for (const std::string& name : names) {
    state.console->Write("Processing " + name + "     ");
    state.step = kStepReadPacket;
    // A name that no longer stands for a regular file (replaced after the directory was listed)
    // is garbled like a bad header.
    std::optional<platform::ReadOnlyFile> file =
        platform::ReadOnlyFile::OpenRegularFile(packet_directory, name, host_directory + name);
    // A packet of more than one read takes a while: its name shows while it is walked. A smaller
    // one is done before anyone could read the name alone.
    if (file && file->length_bytes() > static_cast<int64_t>(kPacketWindowSize)) {
      state.console->Flush();
    }
    state.step = kStepCountMessages;
    const double started = control.Seconds();
    std::optional<int64_t> messages;
    if (file) {
      FilePacketBytes packet(*file);
      messages = walker.Walk(packet, control, [&tally](const std::string& tag, int64_t size) {
        tally.AddMessage(tag, size);
      });
    }
    if (!messages) {
      state.console->WriteLine("Garbled Packet--Skipped");
      continue;
    }
    state.console->WriteLine(
        CountedLine(*messages, static_cast<float>(control.Seconds() - started)));
  }

  state.step = kStepSaveTraffic;
  platform::ReplaceFile(state.data_file, common::EncodeTrafficData(state.traffic));
  if (const std::optional<std::string>& first = tally.first_crowded_out()) {
    LogCrowdedOutEchos(state, *first);
  }
  if (tally.first_at_limit()) LogEchosAtLimit(state, tally);
  state.console->WriteLine();
}

}  // namespace tracker
