#include "platform/processes/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/files/failure.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/text_file.h"
#include "platform/processes/ignored_signals.h"
#include "platform/processes/program_runner.h"

namespace platform {

namespace {

// Writes bytes to fd, waiting up to wait_ms each time a descriptor that does not block takes
// nothing (a fifo whose reader stopped reading); the errno of the first failed write (ETIMEDOUT
// for the wait), or 0.
int WriteAllBytes(int fd, std::string_view bytes, int wait_ms) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      struct pollfd ready {
        fd, POLLOUT, 0
      };
      int polled = poll(&ready, 1, wait_ms);
      if (polled < 0 && errno != EINTR) return errno;
      if (polled == 0) return ETIMEDOUT;
      continue;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// The name of the file path leads to when it lies in one of directories, its links followed
// (also a last one that names a file not made yet), or nothing.
std::optional<std::string> FileInDirectories(const std::string& path,
                                             const std::vector<std::string>& directories) {
  std::filesystem::path file = path;
  // As many links as the kernel follows in one open.
  for (int link = 0; link < 40; ++link) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) break;
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error) break;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
  struct stat parent_info;
  if (stat(parent.c_str(), &parent_info) != 0) return std::nullopt;
  for (const std::string& directory : directories) {
    struct stat info;
    if (stat(directory.empty() ? "." : directory.c_str(), &info) == 0 &&
        info.st_dev == parent_info.st_dev && info.st_ino == parent_info.st_ino) {
      return file.filename().string();
    }
  }
  return std::nullopt;
}

}  // namespace

void SpoolerPrinter::PrintLines(const std::vector<std::string>& lines) {
  std::string path = FindProgram("lp", search_directories_);
  if (path.empty()) throw Failure(kDeviceUnavailable, "the print spooler lp is not installed");
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) ThrowErrnoFailure(errno, "pipe to", path);
  FileDescriptor to_spooler(pipe_fds[1]);
  int pid;
  int spawn_error;
  {
    FileDescriptor spooler_input(pipe_fds[0]);
    FileDescriptor null_output(open("/dev/null", O_WRONLY | O_CLOEXEC));
    pid = SpawnProgram(path, {"lp"}, spooler_input.get(), null_output.get(), null_output.get());
    spawn_error = errno;
  }
  if (pid < 0) {
    throw Failure(kDeviceUnavailable,
                  "lp cannot be started: " + std::string(strerror(spawn_error)));
  }
  // A spooler that stops reading must give a failure to report, not end the billing program.
  IgnoredSignals broken_pipe({SIGPIPE});
  int write_error = WriteAllBytes(to_spooler.get(), JoinCrLfLines(lines), -1);
  to_spooler.Close();
  ProgramOutcome outcome = WaitForProgram(pid);
  if (write_error != 0) {
    throw Failure(kDeviceFault,
                  "lp stopped taking the report: " + std::string(strerror(write_error)));
  }
  if (!outcome.succeeded()) throw Failure(kDeviceFault, "lp " + outcome.Describe());
}

void FilePrinter::PrintLines(const std::vector<std::string>& lines) {
  // A report appended to a file of the program's own (the bank ledger, a node file) would
  // corrupt it.
  if (std::optional<std::string> own = FileInDirectories(path_, refused_directories_)) {
    throw Failure(kPathFileAccessError, *own + " is in the data directory", path_);
  }
  // Never blocking: a fifo that nothing reads, or a device that is not ready, is a failure to
  // report at once, not a program that waits for ever.
  FileDescriptor file(
      open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
  if (!file.is_open()) {
    if (errno == ENXIO) {
      throw Failure(kDeviceUnavailable, "nothing reads the printer file " + path_, path_);
    }
    ThrowErrnoFailure(errno, "open", path_);
  }
  // A printer file whose reader went away fails the print; it does not end the program.
  IgnoredSignals broken_pipe({SIGPIPE});
  const int wait_ms = static_cast<int>(wait_.count());
  int write_error = WriteAllBytes(file.get(), JoinCrLfLines(lines), wait_ms);
  if (write_error == ETIMEDOUT) {
    throw Failure(kDeviceTimeout,
                  "the printer file " + path_ + " took nothing for " +
                      std::to_string((wait_ms + 999) / 1000) + " seconds",
                  path_);
  }
  if (write_error != 0) ThrowErrnoFailure(write_error, "write", path_);
  if (file.Close() != 0) ThrowErrnoFailure(errno, "close", path_);
}

std::unique_ptr<Printer> MakeSystemPrinter(const std::optional<std::string>& printer_file,
                                           std::string_view search_path,
                                           const std::vector<std::string>& excluded) {
  if (printer_file && !printer_file->empty()) {
    return std::make_unique<FilePrinter>(*printer_file, FilePrinter::kWait, excluded);
  }
  // Only the search path: a file named lp in the data directory must never be run.
  return std::make_unique<SpoolerPrinter>(ProgramSearchDirectories("", search_path, excluded));
}

void CapturingPrinter::PrintLines(const std::vector<std::string>& lines) {
  ++print_count_;
  if (fail_code_ != 0) throw Failure(fail_code_, fail_reason_);
  output_ += JoinCrLfLines(lines);
}

}  // namespace platform
