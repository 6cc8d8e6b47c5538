// Runs a program of the system as cron would: no terminal, standard input empty, output
// captured, a chosen environment.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exit_status = -1;
  std::string output;  // standard output and standard error together
};

// Runs binary with arguments in working_directory; environment entries are "NAME=value" (an
// entry "NAME" alone removes the variable).
ProgramResult RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         const std::string& working_directory = ".");

// A program started in the background, for tests that stop it half way: its output goes to
// /dev/null.
struct StartedProgram {
  int pid = -1;
};
StartedProgram StartProgram(const std::string& binary, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment);
// Kills the program with SIGKILL, as a power cut or the OOM killer would end it, or with another
// signal (SIGTERM as a shutdown sends it), and waits for it. Returns its exit status as RunProgram
// gives it (128 + the signal when the signal ended it).
int KillProgram(StartedProgram program, int signal_number = SIGKILL);

}  // namespace testing_support
