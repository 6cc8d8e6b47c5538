/*
 * Finds report programs and runs them, without a shell, while the console is suspended.
 * ProgramSearchDirectories builds the list of absolute directories to search, leaving out the
 * current directory and excluded ones by device and inode, and FindProgram looks through it for an
 * executable matching the name case-blind. SpawnProgramRunner::Run ignores SIGINT and SIGQUIT,
 * spawns the child with its error stream on a pipe, and WaitForProgramReadingErrors drains that
 * pipe while polling waitpid. Only the last 4096 bytes of the error stream are kept, and LastLine
 * picks the line the outcome carries.
 */
#include "platform/processes/program_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/processes/ignored_signals.h"

// Passed to posix_spawn so the child gets this process's environment as it is.
extern char** environ;

namespace platform {

namespace {

// stat follows links, so a link to an executable regular file counts; a directory can pass access
// X_OK but fails S_ISREG, so it is skipped.
bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Folds ASCII A-Z only; other bytes must match exactly, and names of different lengths never
// match.
bool SameNameCaseBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// An empty directory means the current one: "" with "x" gives "./x", and "/bin" and "/bin/" both
// give "/bin/x".
std::string PathIn(const std::string& directory, std::string_view name) {
  if (directory.empty()) return "./" + std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  return path + std::string(name);
}

// The entry of directory that matches name case-blind, the first in name order.
std::optional<std::string> FindInDirectory(const std::string& directory, std::string_view name) {
  // The exact-case probe comes first, so an exact match wins even when a case-blind one would sort
  // before it.
  std::string exact = PathIn(directory, name);
  if (IsExecutableFile(exact)) return exact;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  // A directory that is missing or cannot be listed yields no match, and the search moves on to
  // the next directory.
  if (listing == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  while (dirent* entry = readdir(listing)) {
    if (SameNameCaseBlind(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(listing);
  // Sorting bytewise makes the pick independent of readdir order: "Tmr-0001" comes before
  // "tmr-0001" because uppercase bytes are smaller. A match that cannot run is passed over for the
  // next.
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    std::string path = PathIn(directory, match);
    if (IsExecutableFile(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

std::string ProgramOutcome::Describe() const {
  switch (end) {
    case End::kExited:
      return exit_status == 0 ? "" : "ended with status " + std::to_string(exit_status);
    case End::kSignalled:
      return "ended by signal " + std::to_string(signal_number) + " (" + strsignal(signal_number) +
             ")";
    case End::kNotStarted:
      return "cannot be started: " + not_started_reason;
  }
  return "";
}

std::string OwnProgramDirectory() {
  char buffer[4096];
  // readlink does not end the text with a zero byte, so the length it returns bounds the string;
  // "/opt/tallyman/tallyman" gives "/opt/tallyman/".
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  std::string path(buffer, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string FindProgram(std::string_view name, const std::vector<std::string>& directories) {
  // Refusing "/", "." and ".." keeps a name from reaching outside the directories searched.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return "";
  for (const std::string& directory : directories) {
    if (std::optional<std::string> path = FindInDirectory(directory, name)) return *path;
  }
  return "";
}

// "/usr/bin::/bin:" gives {"/usr/bin", "/bin"}; empty entries, which stand for the current
// directory in PATH, are dropped.
std::vector<std::string> SearchPathDirectories(std::string_view search_path) {
  std::vector<std::string> directories;
  while (!search_path.empty()) {
    size_t colon = search_path.find(':');
    std::string_view entry = search_path.substr(0, colon);
    if (!entry.empty()) directories.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    search_path.remove_prefix(colon + 1);
  }
  return directories;
}

std::vector<std::string> ProgramSearchDirectories(const std::string& own_directory,
                                                  std::string_view search_path,
                                                  const std::vector<std::string>& excluded) {
  // Excluded directories and the current one are identified by device and inode, so any spelling
  // or link to them is caught; an excluded directory that cannot be stat'ed is not added.
  std::vector<struct stat> refused;
  for (const std::string& directory : excluded) {
    struct stat info;
    if (stat(directory.empty() ? "." : directory.c_str(), &info) == 0) refused.push_back(info);
  }
  struct stat current;
  if (stat(".", &current) == 0) refused.push_back(current);
  auto allowed = [&](const std::string& directory) {
    // Relative entries are refused outright, since they name a directory by the current one.
    if (directory.empty() || directory.front() != '/') return false;
    struct stat info;
    if (stat(directory.c_str(), &info) != 0) return true;  // nothing there to run
    return std::none_of(refused.begin(), refused.end(), [&](const struct stat& other) {
      return other.st_dev == info.st_dev && other.st_ino == info.st_ino;
    });
  };
  std::vector<std::string> directories;
  // The directory beside the running program comes first, so a program there wins over one on the
  // search path.
  if (allowed(own_directory)) directories.push_back(own_directory);
  for (std::string& directory : SearchPathDirectories(search_path)) {
    if (allowed(directory)) directories.push_back(std::move(directory));
  }
  return directories;
}

int SpawnProgram(const std::string& path, const std::vector<std::string>& arguments,
                 int standard_input, int standard_output, int standard_error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A negative entry leaves that descriptor inherited; the others are dup2'd onto 0, 1 or 2 in the
  // child.
  const int wanted[3] = {standard_input, standard_output, standard_error};
  for (int target = 0; target < 3; ++target) {
    if (wanted[target] >= 0) posix_spawn_file_actions_adddup2(&actions, wanted[target], target);
  }
  // The child starts with default signal handling and no blocked signals, whatever the parent
  // ignores while it waits.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns its error instead of setting errno; it is copied into errno for callers.
  int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

namespace {

// Only ended children reach here, because waitpid is called without WUNTRACED, so anything not
// signalled is an exit.
ProgramOutcome OutcomeOfStatus(int status) {
  ProgramOutcome outcome;
  if (WIFSIGNALED(status)) {
    outcome.end = ProgramOutcome::End::kSignalled;
    outcome.signal_number = WTERMSIG(status);
  } else {
    outcome.end = ProgramOutcome::End::kExited;
    outcome.exit_status = WEXITSTATUS(status);
  }
  return outcome;
}

// How much of the end of the error stream is kept: a line of it, never the whole of a program
// that writes without end.
constexpr size_t kErrorTailBytes = 4096;

// Reads what is there now; false at the end of the stream.
bool ReadAvailable(int fd, std::string& tail) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      tail.append(buffer, static_cast<size_t>(got));
      // Keeps only the last kErrorTailBytes: after 5000 bytes arrive, the first 904 are dropped.
      if (tail.size() > kErrorTailBytes) tail.erase(0, tail.size() - kErrorTailBytes);
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    // EAGAIN means the pipe is empty but still open, so the caller keeps going; any other error
    // ends reading like end of stream.
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

}  // namespace

ProgramOutcome WaitForProgram(int pid) {
  ProgramOutcome outcome;
  int status = 0;
  // Retries on EINTR; any other error leaves end at kNotStarted with a reason of "lost: ...".
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.not_started_reason = std::string("lost: ") + std::strerror(errno);
      return outcome;
    }
  }
  return OutcomeOfStatus(status);
}

ProgramOutcome WaitForProgramReadingErrors(int pid, int error_stream) {
  // Non-blocking, so ReadAvailable returns on an empty pipe instead of stalling while the child
  // runs.
  fcntl(error_stream, F_SETFL, fcntl(error_stream, F_GETFL) | O_NONBLOCK);
  std::string tail;
  std::optional<ProgramOutcome> ended;
  for (;;) {
    pollfd readable{error_stream, POLLIN, 0};
    // The 100 ms timeout bounds how late the loop notices the child's end when nothing is written,
    // and draining each round keeps the child from blocking on a full pipe.
    poll(&readable, 1, 100);
    if (!ReadAvailable(error_stream, tail)) break;  // every writer has closed it
    int status = 0;
    // Checking the child itself, not only end of stream, ends the wait when a left-behind process
    // still holds the pipe open.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // What the child wrote before it ended is in the pipe already.
      ReadAvailable(error_stream, tail);
      ended = OutcomeOfStatus(status);
      break;
    }
    if (done < 0 && errno != EINTR) break;
  }
  close(error_stream);
  // If the loop ended on end of stream or an error, the child is not reaped yet, and
  // WaitForProgram blocks for it.
  ProgramOutcome outcome = ended ? *ended : WaitForProgram(pid);
  outcome.last_error_line = LastLine(tail);
  return outcome;
}

std::string LastLine(std::string_view text) {
  size_t end = text.find_last_not_of("\r\n");
  if (end == std::string_view::npos) return "";
  text = text.substr(0, end + 1);
  const size_t start = text.find_last_of('\n');
  std::string_view line = start == std::string_view::npos ? text : text.substr(start + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

ProgramOutcome SpawnProgramRunner::Run(const std::vector<std::string>& arguments) {
  ProgramOutcome outcome;
  if (arguments.empty()) {
    outcome.not_started_reason = "no program named";
    return outcome;
  }
  std::string path = FindProgram(arguments[0], directories_);
  if (path.empty()) {
    outcome.not_started_reason = "not found";
    return outcome;
  }
  // While a child runs, keyboard interrupts belong to it; the billing program must survive them.
  IgnoredSignals interrupts({SIGINT, SIGQUIT});
  int error_pipe[2];
  // Both ends are close-on-exec; the child gets the write end only as descriptor 2 through dup2,
  // so the read end does not leak into it.
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    outcome.not_started_reason = std::strerror(errno);
    return outcome;
  }
  // Suspended only after the program is found and the pipe made, so a run that never starts leaves
  // the console untouched.
  console_.Suspend();
  int pid = SpawnProgram(path, arguments, -1, -1, error_pipe[1]);
  // Saved at once, because the close calls that follow may change errno.
  const int spawn_error = errno;
  // The parent's copy of the write end must be closed, or end of stream would never arrive.
  close(error_pipe[1]);
  if (pid < 0) {
    close(error_pipe[0]);
    outcome.not_started_reason = std::strerror(spawn_error);
  } else {
    outcome = WaitForProgramReadingErrors(pid, error_pipe[0]);
  }
  console_.Resume();
  return outcome;
}

// Records the arguments before acting; without an action the outcome is an exit with status 0,
// which succeeded() accepts.
ProgramOutcome RecordingProgramRunner::Run(const std::vector<std::string>& arguments) {
  runs_.push_back(arguments);
  if (action_) return action_(arguments);
  ProgramOutcome outcome;
  outcome.end = ProgramOutcome::End::kExited;
  return outcome;
}

}  // namespace platform
