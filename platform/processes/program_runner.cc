#include "platform/processes/program_runner.h"

#include <dirent.h>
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

extern char** environ;

namespace platform {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool SameNameCaseBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string PathIn(const std::string& directory, std::string_view name) {
  if (directory.empty()) return "./" + std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  return path + std::string(name);
}

// The entry of directory that matches name case-blind, the first in name order.
std::optional<std::string> FindInDirectory(const std::string& directory, std::string_view name) {
  std::string exact = PathIn(directory, name);
  if (IsExecutableFile(exact)) return exact;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  while (dirent* entry = readdir(listing)) {
    if (SameNameCaseBlind(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(listing);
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
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  std::string path(buffer, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string FindProgram(std::string_view name, const std::vector<std::string>& directories) {
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return "";
  for (const std::string& directory : directories) {
    if (std::optional<std::string> path = FindInDirectory(directory, name)) return *path;
  }
  return "";
}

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
  std::vector<struct stat> refused;
  for (const std::string& directory : excluded) {
    struct stat info;
    if (stat(directory.empty() ? "." : directory.c_str(), &info) == 0) refused.push_back(info);
  }
  struct stat current;
  if (stat(".", &current) == 0) refused.push_back(current);
  auto allowed = [&](const std::string& directory) {
    if (directory.empty() || directory.front() != '/') return false;
    struct stat info;
    if (stat(directory.c_str(), &info) != 0) return true;  // nothing there to run
    return std::none_of(refused.begin(), refused.end(), [&](const struct stat& other) {
      return other.st_dev == info.st_dev && other.st_ino == info.st_ino;
    });
  };
  std::vector<std::string> directories;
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
  int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

ProgramOutcome WaitForProgram(int pid) {
  ProgramOutcome outcome;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.not_started_reason = std::string("lost: ") + std::strerror(errno);
      return outcome;
    }
  }
  if (WIFSIGNALED(status)) {
    outcome.end = ProgramOutcome::End::kSignalled;
    outcome.signal_number = WTERMSIG(status);
  } else {
    outcome.end = ProgramOutcome::End::kExited;
    outcome.exit_status = WEXITSTATUS(status);
  }
  return outcome;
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
  console_.Suspend();
  int pid = SpawnProgram(path, arguments);
  if (pid < 0) {
    outcome.not_started_reason = std::strerror(errno);
  } else {
    outcome = WaitForProgram(pid);
  }
  console_.Resume();
  return outcome;
}

ProgramOutcome RecordingProgramRunner::Run(const std::vector<std::string>& arguments) {
  runs_.push_back(arguments);
  if (action_) return action_(arguments);
  ProgramOutcome outcome;
  outcome.end = ProgramOutcome::End::kExited;
  return outcome;
}

}  // namespace platform
