#include "platform/files/removed_on_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "testing/temp_dir.h"

namespace platform {
namespace {

// Runs body in a child process and returns how it ended: the exit status, or 128 + the signal
// that ended it.
int EndingOfChild(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // SIGQUIT would leave a core file in the test's directory.
    const struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void SetAction(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Each ending signal removes the file first and then ends the program by its default action.
TEST(RemovedOnSignal, EachEndingSignalRemovesTheFileAndEndsTheProgram) {
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    testing_support::TempDir dir;
    dir.Write("AREASUM.DAT.new~abcdef", "half written");
    const std::string file = dir.File("AREASUM.DAT.new~abcdef");
    EXPECT_EQ(EndingOfChild([&] {
                SetAction(signal_number, SIG_DFL);
                RemovedOnSignal removed(file);
                raise(signal_number);
                _exit(3);  // not reached
              }),
              128 + signal_number)
        << signal_number;
    EXPECT_FALSE(dir.Exists("AREASUM.DAT.new~abcdef")) << signal_number;
  }
}

void ExitSeven(int) { _exit(7); }

// A handler the program had (a terminal's restore) still runs after the removal; an ignored
// signal (nohup) stays ignored and removes nothing; once the file is done with, a signal leaves it
// alone and finds its old action.
TEST(RemovedOnSignal, TheSignalsKeepTheActionsTheyHad) {
  testing_support::TempDir dir;
  const std::string file = dir.File("ECHOCOST.NET.new~abcdef");
  dir.Write("ECHOCOST.NET.new~abcdef", "x");
  EXPECT_EQ(EndingOfChild([&] {
              SetAction(SIGTERM, ExitSeven);
              RemovedOnSignal removed(file);
              raise(SIGTERM);
            }),
            7);
  EXPECT_FALSE(dir.Exists("ECHOCOST.NET.new~abcdef"));

  dir.Write("ECHOCOST.NET.new~abcdef", "x");
  EXPECT_EQ(EndingOfChild([&] {
              SetAction(SIGHUP, SIG_IGN);
              RemovedOnSignal removed(file);
              raise(SIGHUP);
            }),
            0);
  EXPECT_TRUE(dir.Exists("ECHOCOST.NET.new~abcdef"));

  EXPECT_EQ(EndingOfChild([&] {
              SetAction(SIGTERM, ExitSeven);
              { RemovedOnSignal removed(file); }
              struct sigaction now {};
              sigaction(SIGTERM, nullptr, &now);
              if (now.sa_handler != ExitSeven) _exit(1);
              SetAction(SIGTERM, SIG_DFL);
              // Two files at once: the action is given back only when both are done with.
              std::optional<RemovedOnSignal> first(file);
              { RemovedOnSignal second(file + "2"); }
              first.reset();
              raise(SIGTERM);
            }),
            128 + SIGTERM);
  EXPECT_TRUE(dir.Exists("ECHOCOST.NET.new~abcdef"));
}

// A signal that comes while the file is being made waits until it is in the table.
TEST(EndingSignalsHeld, ASignalArrivesWhenTheyEnd) {
  testing_support::TempDir dir;
  dir.Write("FILE.new~abcdef", "x");
  const std::string file = dir.File("FILE.new~abcdef");
  EXPECT_EQ(EndingOfChild([&] {
              SetAction(SIGTERM, SIG_DFL);
              std::optional<RemovedOnSignal> removed;
              {
                const EndingSignalsHeld held;
                raise(SIGTERM);
                removed.emplace(file);
              }
              _exit(3);  // not reached
            }),
            128 + SIGTERM);
  EXPECT_FALSE(dir.Exists("FILE.new~abcdef"));
}

}  // namespace
}  // namespace platform
