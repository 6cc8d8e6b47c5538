/*
 * Runs a program in a forked child that has no controlling terminal and reads standard input from
 * /dev/null, after applying the caller's environment edits and before execv. RunProgram waits for
 * the child and returns its standard output and error together, read through one pipe.
 * StartProgram leaves the child running with all three streams on /dev/null, and KillProgram later
 * signals and reaps it. Both report status alike: the exit code, or 128 plus the signal.
 */
#include "testing/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

ProgramResult RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         const std::string& working_directory) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    // No controlling terminal either: the program must not find one through /dev/tty.
    setsid();
    // A failed chdir ends the child with 126 and a failed execv with 127, so those codes reach
    // exit_status like the program's own.
    if (chdir(working_directory.c_str()) != 0) _exit(126);
    for (const std::string& entry : environment) {
      size_t equals = entry.find('=');
      if (equals == std::string::npos) {
        unsetenv(entry.c_str());
      } else {
        // Only the first '=' splits name from value, so "A=b=c" sets A to "b=c".
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // The parent must drop its copy of the write end: read sees end of file only once every holder
  // has closed it, that is when the child and anything it left running close their output.
  close(pipe_fds[1]);
  ProgramResult result;
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal gives 128 plus its number, as a shell reports it: SIGKILL, 9, gives 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

StartedProgram StartProgram(const std::string& binary, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment) {
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    setsid();
    for (const std::string& entry : environment) {
      size_t equals = entry.find('=');
      // Entries without '=' are skipped here rather than unsetting a variable.
      if (equals != std::string::npos) {
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  return StartedProgram{child};
}

int KillProgram(StartedProgram program, int signal_number) {
  kill(program.pid, signal_number);
  int status = 0;
  waitpid(program.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testing_support
