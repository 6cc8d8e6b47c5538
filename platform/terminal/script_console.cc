// The script console: names are checked when the script is given, so a typing error in a test
// fails where it was written, not at the key wait that reaches it.
#include "platform/terminal/script_console.h"

#include <stdexcept>

#include "platform/terminal/keys.h"

namespace platform {

ScriptConsole::ScriptConsole(std::vector<std::string> key_names) { AddKeys(key_names); }

void ScriptConsole::AddKeys(const std::vector<std::string>& key_names) {
  std::vector<KeyStroke> keys;
  for (const std::string& name : key_names) {
    std::optional<KeyStroke> key = KeyStrokeFromName(name);
    if (!key) throw std::invalid_argument("unknown key name in script: \"" + name + "\"");
    keys.push_back(*key);
  }
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void ScriptConsole::Show(const Screen& screen) {
  ++show_count_;
  if (watcher_) watcher_(screen);
}

KeyStroke ScriptConsole::WaitKey() {
  if (next_key_ == keys_.size()) throw ScriptExhausted();
  return keys_[next_key_++];
}

}  // namespace platform
