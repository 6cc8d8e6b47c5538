#include "platform/files/removed_on_signal.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>

namespace platform {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// As many files as are written at once (one per thread replacing a file); past that a file is
// simply not removed on a signal.
constexpr size_t kSlotCount = 16;

struct Slot {
  // Set once the path is whole; the handler reads the path only while it is set.
  std::atomic<bool> armed{false};
  bool taken = false;  // under g_mutex
  char path[PATH_MAX] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free);

Slot g_slots[kSlotCount];
std::mutex g_mutex;
int g_armed_count = 0;  // under g_mutex
// The actions the signals had before the handler below took them over; read by the handler,
// written only while it is not installed.
struct sigaction g_previous_actions[std::size(kEndingSignals)];
bool g_taken_over[std::size(kEndingSignals)] = {};

void RemoveFilesThenPassOn(int signal_number) {
  const int saved_errno = errno;
  for (Slot& slot : g_slots) {
    if (slot.armed.load(std::memory_order_acquire)) unlink(slot.path);
  }
  // The signal is held back while this handler runs: raised again under its old action, it
  // arrives there as soon as the handler returns.
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal_number)
      sigaction(signal_number, &g_previous_actions[i], nullptr);
  }
  raise(signal_number);
  errno = saved_errno;
}

void TakeOverSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveFilesThenPassOn;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals) sigaddset(&action.sa_mask, signal_number);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &g_previous_actions[i]);
    // A signal ignored on purpose (nohup) ends nothing, so it needs no removal either.
    g_taken_over[i] = (g_previous_actions[i].sa_flags & SA_SIGINFO) != 0 ||
                      g_previous_actions[i].sa_handler != SIG_IGN;
    if (g_taken_over[i]) sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void GiveBackSignals() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (g_taken_over[i]) sigaction(kEndingSignals[i], &g_previous_actions[i], nullptr);
    g_taken_over[i] = false;
  }
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& host_path) {
  if (host_path.size() >= PATH_MAX) return;
  std::lock_guard lock(g_mutex);
  for (size_t i = 0; i < kSlotCount; ++i) {
    Slot& slot = g_slots[i];
    if (slot.taken) continue;
    slot.taken = true;
    std::memcpy(slot.path, host_path.c_str(), host_path.size() + 1);
    slot.armed.store(true, std::memory_order_release);
    slot_index_ = static_cast<int>(i);
    if (g_armed_count++ == 0) TakeOverSignals();
    return;
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_index_ < 0) return;
  std::lock_guard lock(g_mutex);
  Slot& slot = g_slots[slot_index_];
  slot.armed.store(false, std::memory_order_release);
  slot.taken = false;
  if (--g_armed_count == 0) GiveBackSignals();
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
  pthread_sigmask(SIG_BLOCK, &ending, &saved_mask_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr); }

}  // namespace platform
