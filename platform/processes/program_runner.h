// Starting another program of the system and waiting for it: an argument list, never a shell, so
// nothing in a name or an argument can change what runs. The terminal is handed to the child.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"

namespace platform {

// How a child program ended.
struct ProgramOutcome {
  enum class End { kExited, kSignalled, kNotStarted };
  End end = End::kNotStarted;
  int exit_status = 0;             // kExited
  int signal_number = 0;           // kSignalled
  std::string not_started_reason;  // kNotStarted: "not found", or what the start failed on
  // The last line the program wrote to its error stream (a report program's error line says
  // which file failed and why); empty when it wrote none. As it came: control bytes included.
  std::string last_error_line;

  bool succeeded() const { return end == End::kExited && exit_status == 0; }
  // "ended with status 1", "ended by signal 11 (Segmentation fault)", "cannot be started: not
  // found"; empty for a success.
  std::string Describe() const;
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs program (a plain name, no path) with arguments: arguments[0] is the name the child sees,
  // the rest its command line. Waits until it ends.
  virtual ProgramOutcome Run(const std::vector<std::string>& arguments) = 0;
};

// The directory the running program's binary lies in, with a trailing "/"; empty when unknown.
std::string OwnProgramDirectory();

// Finds an executable regular file named name, case-blind (an exact-case match first), in
// directories in order; "" for a directory means the current directory. Returns the path to
// run, or "" when none matches. A name with a "/" (or empty) is never looked up.
std::string FindProgram(std::string_view name, const std::vector<std::string>& directories);

// The directories of a search path (PATH's form, ":"-separated), empty entries left out.
std::vector<std::string> SearchPathDirectories(std::string_view search_path);

// The directories a report program is looked for in: own_directory (beside the running program),
// then those of search_path (PATH's form, ":"-separated). Never the current directory, nor a
// directory in excluded (the data directory): anyone who can put a file there could have it run.
// So a relative entry of the search path ("", ".", "bin"), which names a directory by the current
// one, is left out, and so is every directory that is the current one or one of excluded under
// any spelling (the same directory on disk).
std::vector<std::string> ProgramSearchDirectories(const std::string& own_directory,
                                                  std::string_view search_path,
                                                  const std::vector<std::string>& excluded = {});

// The real runner: posix_spawn of the program found in directories (ProgramSearchDirectories), with
// the console suspended while the child has the terminal. Keyboard interrupts reach the child only:
// the billing program ignores them while it waits, as the command interpreter's callers did. The
// child's error stream is read into the outcome (its last line), not left on the terminal, where
// the full screen coming back would wipe it unread.
class SpawnProgramRunner : public ProgramRunner {
 public:
  SpawnProgramRunner(Console& console, std::vector<std::string> directories)
      : console_(console), directories_(std::move(directories)) {}
  ProgramOutcome Run(const std::vector<std::string>& arguments) override;

 private:
  Console& console_;
  std::vector<std::string> directories_;
};

// For tests: every argument list is recorded; action (when set) stands in for the child and
// gives its outcome; without one every run succeeds.
class RecordingProgramRunner : public ProgramRunner {
 public:
  using Action = std::function<ProgramOutcome(const std::vector<std::string>&)>;
  explicit RecordingProgramRunner(Action action = {}) : action_(std::move(action)) {}
  ProgramOutcome Run(const std::vector<std::string>& arguments) override;
  const std::vector<std::vector<std::string>>& runs() const { return runs_; }

 private:
  Action action_;
  std::vector<std::vector<std::string>> runs_;
};

// Starts the executable at path with arguments and its standard descriptors as given (-1 keeps
// the parent's), without a shell; returns the child's pid, or -1 with errno set.
int SpawnProgram(const std::string& path, const std::vector<std::string>& arguments,
                 int standard_input = -1, int standard_output = -1, int standard_error = -1);
// Waits for a child started by SpawnProgram.
ProgramOutcome WaitForProgram(int pid);
// Waits for a child started by SpawnProgram with its error stream on the pipe error_stream (the
// read end, which this closes), reading what it writes there meanwhile: the outcome carries its
// last line. A grandchild that keeps the pipe open does not hold the wait beyond the child's end.
ProgramOutcome WaitForProgramReadingErrors(int pid, int error_stream);
// The last non-empty line of text (line ends CR LF or LF).
std::string LastLine(std::string_view text);

}  // namespace platform
