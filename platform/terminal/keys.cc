// The key names of the system. One table serves both directions, so a name a script types is
// always the name the program compares.
#include "platform/terminal/keys.h"

#include <span>
#include <string_view>

namespace platform {
namespace {

struct NamedKey {
  uint8_t character;
  uint8_t scan_code;  // compared only when character is 0 (an extended key)
  std::string_view name;
};

constexpr NamedKey kNamedKeys[] = {
    {8, 0, "BACKSPACE"}, {9, 0, "TAB"},    {13, 0, "ENTER"}, {27, 0, "ESC"},    {0, 15, "BACKTAB"},
    {0, 72, "UP"},       {0, 80, "DOWN"},  {0, 77, "RIGHT"}, {0, 75, "LEFT"},   {0, 82, "INSERT"},
    {0, 83, "DELETE"},   {0, 71, "HOME"},  {0, 79, "END"},   {0, 73, "PAGEUP"}, {0, 81, "PAGEDOWN"},
    {0, 59, "F1"},       {0, 60, "F2"},    {0, 61, "F3"},    {0, 62, "F4"},     {0, 63, "F5"},
    {0, 64, "F6"},       {0, 65, "F7"},    {0, 66, "F8"},    {0, 67, "F9"},     {0, 68, "F10"},
    {0, 133, "F11"},     {0, 134, "F12"},  {0, 30, "ALT-A"}, {0, 48, "ALT-B"},  {0, 46, "ALT-C"},
    {0, 32, "ALT-D"},    {0, 18, "ALT-E"}, {0, 33, "ALT-F"}, {0, 34, "ALT-G"},  {0, 35, "ALT-H"},
    {0, 23, "ALT-I"},    {0, 36, "ALT-J"}, {0, 37, "ALT-K"}, {0, 38, "ALT-L"},  {0, 50, "ALT-M"},
    {0, 49, "ALT-N"},    {0, 24, "ALT-O"}, {0, 25, "ALT-P"}, {0, 16, "ALT-Q"},  {0, 19, "ALT-R"},
    {0, 31, "ALT-S"},    {0, 20, "ALT-T"}, {0, 22, "ALT-U"}, {0, 47, "ALT-V"},  {0, 17, "ALT-W"},
    {0, 45, "ALT-X"},    {0, 21, "ALT-Y"}, {0, 44, "ALT-Z"},
};

// Names a script may use for keys whose name by the rule is a letter (Ctrl+Left is the
// extended key 115, named "s"), or awkward to write. They are read, never produced.
constexpr NamedKey kScriptOnlyNames[] = {
    {0, 115, "CTRL-LEFT"},   {0, 116, "CTRL-RIGHT"},    {0, 119, "CTRL-HOME"}, {0, 117, "CTRL-END"},
    {0, 132, "CTRL-PAGEUP"}, {0, 118, "CTRL-PAGEDOWN"}, {' ', 0, "SPACE"},
};

constexpr std::string_view kAltAloneName = "ALT";

const NamedKey* FindByStroke(std::span<const NamedKey> table, const KeyStroke& key) {
  for (const NamedKey& entry : table) {
    if (entry.character == key.character &&
        (key.character != 0 || entry.scan_code == key.scan_code)) {
      return &entry;
    }
  }
  return nullptr;
}

const NamedKey* FindByName(std::span<const NamedKey> table, std::string_view name) {
  for (const NamedKey& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string KeyName(const KeyStroke& key) {
  if (key.alt_alone) return std::string(kAltAloneName);
  const NamedKey* entry = FindByStroke(kNamedKeys, key);
  if (entry != nullptr) return std::string(entry->name);
  const uint8_t code = key.character != 0 ? key.character : key.scan_code;
  return std::string(1, static_cast<char>(code));
}

std::optional<KeyStroke> KeyStrokeFromName(std::string_view name) {
  if (name == kAltAloneName) return KeyStroke{0, 0, true};
  const NamedKey* entry = FindByName(kNamedKeys, name);
  if (entry == nullptr) entry = FindByName(kScriptOnlyNames, name);
  if (entry != nullptr) return KeyStroke{entry->character, entry->scan_code, false};
  if (name.size() == 1) return KeyStroke{static_cast<uint8_t>(name[0]), 0, false};
  return std::nullopt;
}

}  // namespace platform
