#include "platform/terminal/escape_key_poll.h"

#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <iterator>

namespace platform {

namespace {

// Signal handlers can reach nothing else, so the saved terminal state lives here; only one
// scan polls at a time.
termios g_saved_terminal;
termios g_polling_terminal;
volatile sig_atomic_t g_terminal_changed = 0;
std::atomic<int64_t> g_stopped_nanoseconds{0};

// The signals that end the program and can be caught. A closed output pipe is not one of them:
// the program ignores it and finishes its work.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
struct sigaction g_previous_actions[sizeof kEndingSignals / sizeof kEndingSignals[0]];
struct sigaction g_previous_stop_action;

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void RestoreTerminal() {
  if (g_terminal_changed) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
}

// Gives the terminal back, then lets the signal do what it would have done.
void OnEndingSignal(int signal_number) {
  RestoreTerminal();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

// Ctrl+Z: the shell gets the terminal as it was; on return the polling mode comes back.
void OnStopSignal(int) {
  int64_t stopped_at = MonotonicNanoseconds();
  RestoreTerminal();
  struct sigaction stop_action {};
  stop_action.sa_handler = SIG_DFL;
  sigemptyset(&stop_action.sa_mask);
  sigaction(SIGTSTP, &stop_action, nullptr);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
  raise(SIGTSTP);
  // Running again.
  stop_action.sa_handler = OnStopSignal;
  sigaction(SIGTSTP, &stop_action, nullptr);
  if (g_terminal_changed) tcsetattr(STDIN_FILENO, TCSANOW, &g_polling_terminal);
  g_stopped_nanoseconds += MonotonicNanoseconds() - stopped_at;
}

bool InForegroundOfTerminal() {
  return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

}  // namespace

void EscapeKeyPoll::BeginPolling() {
  // In the background a terminal read or mode change would stop the program.
  if (polling_ || !InForegroundOfTerminal()) return;
  if (tcgetattr(STDIN_FILENO, &g_saved_terminal) != 0) return;
  g_polling_terminal = g_saved_terminal;
  g_polling_terminal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  g_polling_terminal.c_cc[VMIN] = 0;
  g_polling_terminal.c_cc[VTIME] = 0;

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &g_previous_actions[i]);
    // A signal ignored on purpose (nohup) stays ignored.
    if (g_previous_actions[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
  }
  action.sa_handler = OnStopSignal;
  sigaction(SIGTSTP, nullptr, &g_previous_stop_action);
  if (g_previous_stop_action.sa_handler != SIG_IGN) sigaction(SIGTSTP, &action, nullptr);

  g_terminal_changed = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &g_polling_terminal) != 0) g_terminal_changed = 0;
  polling_ = true;
}

void EscapeKeyPoll::EndPolling() {
  if (!polling_) return;
  RestoreTerminal();
  g_terminal_changed = 0;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &g_previous_actions[i], nullptr);
  }
  sigaction(SIGTSTP, &g_previous_stop_action, nullptr);
  polling_ = false;
}

double EscapeKeyPoll::RunningSeconds() {
  return static_cast<double>(MonotonicNanoseconds() - g_stopped_nanoseconds.load()) / 1e9;
}

bool EscapeKeyPoll::TakeEscape() {
  if (!polling_ || !g_terminal_changed) return false;
  unsigned char keys[8];
  ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
  constexpr unsigned char kEsc = 27;
  // Arrow and function keys also begin with ESC; only ESC alone (or pressed twice) counts.
  return got > 0 && keys[0] == kEsc && (got == 1 || keys[1] == kEsc);
}

}  // namespace platform
