/*
 * Sends report lines to a printer. SpoolerPrinter pipes them, joined with CR LF, into an lp
 * process found on the search path. FilePrinter appends them to a named file, and CapturingPrinter
 * keeps them in memory and can be set to fail. MakeSystemPrinter picks the file printer when a
 * printer file is named and the spooler otherwise.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/failure.h"
#include "platform/program_runner.h"
#include "platform/text_file.h"

namespace platform {

namespace {

// A spooler that stops reading must give a failure to report, not end the billing program.
class IgnoredBrokenPipe {
 public:
  IgnoredBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The action SIGPIPE had is kept in old_ so that the destructor can put it back.
    sigaction(SIGPIPE, &ignore, &old_);
  }
  ~IgnoredBrokenPipe() { sigaction(SIGPIPE, &old_, nullptr); }
  IgnoredBrokenPipe(const IgnoredBrokenPipe&) = delete;
  IgnoredBrokenPipe& operator=(const IgnoredBrokenPipe&) = delete;

 private:
  struct sigaction old_ {};
};

// Writes bytes to fd; the errno of the first failed write, or 0.
int WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

}  // namespace

void SpoolerPrinter::PrintLines(const std::vector<std::string>& lines) {
  std::string path = FindProgram("lp", search_directories_);
  // FindProgram's empty result means no lp was found in the search directories.
  if (path.empty()) throw Failure(kDeviceUnavailable, "the print spooler lp is not installed");
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) ThrowErrnoFailure(errno, "pipe to", path);
  // If /dev/null cannot be opened this is -1, which is passed on as it is and never closed.
  int null_output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  IgnoredBrokenPipe broken_pipe;
  int pid = SpawnProgram(path, {"lp"}, pipe_fds[0], null_output, null_output);
  // The errno of the spawn is copied at once, before the close calls below can change it.
  int spawn_error = errno;
  // With the parent's read end closed, writes fail with EPIPE once lp has exited instead of
  // blocking on a full pipe.
  close(pipe_fds[0]);
  if (null_output >= 0) close(null_output);
  if (pid < 0) {
    close(pipe_fds[1]);
    throw Failure(kDeviceUnavailable,
                  "lp cannot be started: " + std::string(strerror(spawn_error)));
  }
  int write_error = WriteAllBytes(pipe_fds[1], JoinCrLfLines(lines));
  // Closing the write end gives lp its end of input, and without it WaitForProgram would wait for
  // ever.
  close(pipe_fds[1]);
  // The child is waited for before any failure is thrown, so an error while writing still reaps
  // it.
  ProgramOutcome outcome = WaitForProgram(pid);
  if (write_error != 0) {
    throw Failure(kDeviceFault,
                  "lp stopped taking the report: " + std::string(strerror(write_error)));
  }
  if (!outcome.succeeded()) throw Failure(kDeviceFault, "lp " + outcome.Describe());
}

void FilePrinter::PrintLines(const std::vector<std::string>& lines) {
  AppendBytes(path_, JoinCrLfLines(lines));
}

std::unique_ptr<Printer> MakeSystemPrinter(const char* printer_file, const char* search_path) {
  // An empty printer file name counts as none and falls through to the spooler.
  if (printer_file != nullptr && *printer_file != '\0')
    return std::make_unique<FilePrinter>(printer_file);
  // Only the search path: a file named lp in the data directory must never be run.
  return std::make_unique<SpoolerPrinter>(
      SearchPathDirectories(search_path == nullptr ? "" : search_path));
}

void CapturingPrinter::PrintLines(const std::vector<std::string>& lines) {
  ++print_count_;
  // The call is counted even when it is made to fail.
  if (fail_code_ != 0) throw Failure(fail_code_, fail_reason_);
  output_ += JoinCrLfLines(lines);
}

}  // namespace platform
