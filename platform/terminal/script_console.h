// The console of tests: keys come from a list of key names, the screen stays in the model.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/console.h"

namespace platform {

// Thrown when a test's script has no key left: a test never waits.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class ScriptConsole : public Console {
 public:
  // Names as KeyStrokeFromName reads them; an unknown name throws std::invalid_argument.
  explicit ScriptConsole(std::vector<std::string> key_names = {});
  void AddKeys(const std::vector<std::string>& key_names);
  // Called with the screen at every Show: what the operator saw at that moment.
  void WatchShows(std::function<void(const Screen&)> watcher) { watcher_ = std::move(watcher); }

  void Show(const Screen& screen) override;
  KeyStroke WaitKey() override;
  void Suspend() override { ++suspend_count_; }
  void Resume() override { ++resume_count_; }
  void End() override { ended_ = true; }

  int show_count() const { return show_count_; }
  size_t keys_left() const { return keys_.size() - next_key_; }
  int suspend_count() const { return suspend_count_; }
  int resume_count() const { return resume_count_; }
  bool ended() const { return ended_; }

 private:
  std::vector<KeyStroke> keys_;
  size_t next_key_ = 0;
  std::function<void(const Screen&)> watcher_;
  int show_count_ = 0;
  int suspend_count_ = 0;
  int resume_count_ = 0;
  bool ended_ = false;
};

}  // namespace platform
