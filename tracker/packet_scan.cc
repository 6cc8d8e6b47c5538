#include "tracker/packet_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <span>
#include <vector>

#include "common/number_text.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "tracker/echo_tally.h"
#include "tracker/packet_walk.h"
#include "tracker/tracker_text.h"

namespace tracker {

namespace {

constexpr char kPacketPattern[] = "*.PKT";
constexpr float kShortestElapsedSeconds = 0.05f;

// The whole packet in one read into a buffer kept from packet to packet. False when the name
// no longer stands for a regular file (it was replaced after the directory was listed); opened
// without blocking so that a pipe put in its place cannot hold the scan.
bool ReadPacket(const std::string& host_path, std::vector<uint8_t>& buffer) {
  int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) platform::ThrowErrnoFailure(errno, "open", host_path);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    platform::ThrowErrnoFailure(error, "stat", host_path);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // A packet still being written is read as far as it was when it was opened.
  buffer.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < buffer.size()) {
    ssize_t got = read(fd, buffer.data() + done, buffer.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      platform::ThrowErrnoFailure(error, "read", host_path);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  buffer.resize(done);
  close(fd);
  return true;
}

std::string HostDirectory(const std::string& dos_directory) {
  if (dos_directory.empty()) return {};
  std::string host = platform::HostPath(dos_directory);
  if (!host.empty() && host.back() != '/') host += '/';
  return host;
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
  std::vector<std::string> names = platform::FindMatchingFiles(directory + kPacketPattern);
  std::string host_directory = HostDirectory(directory);

  EchoTally tally(state.traffic);
  ScanControl& control = *state.scan_control;
  PollingScope polling(control);
  std::vector<uint8_t> packet;
  for (const std::string& name : names) {
    state.console->Write("Processing " + ShownText(name) + "     ");
    state.step = kStepReadPacket;
    if (!ReadPacket(host_directory + name, packet) || !IsSoundPacketHeader(packet)) {
      state.console->WriteLine("Garbled Packet--Skipped");
      continue;
    }
    state.step = kStepCountMessages;
    const double started = control.Seconds();
    int64_t messages = WalkPackedMessages(
        packet, control,
        [&tally](const std::string& tag, int64_t size) { tally.AddMessage(tag, size); });
    state.console->WriteLine(
        CountedLine(messages, static_cast<float>(control.Seconds() - started)));
  }

  state.step = kStepSaveTraffic;
  platform::ReplaceFile(state.data_file, common::EncodeTrafficData(state.traffic));
  state.console->WriteLine();
}

}  // namespace tracker
