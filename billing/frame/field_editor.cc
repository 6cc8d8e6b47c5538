#include "billing/frame/field_editor.h"

#include <string_view>

#include "billing/frame/keyboard.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr char kFillDot = '\xF9';

bool IsTypedCharacter(const std::string& key) {
  return key.size() == 1 && key[0] >= ' ' && key[0] <= 'z';
}

// Keys that end the editing whatever its state, and the name they leave in LastKey.
bool EndsTheEditing(const std::string& key) {
  if (key == "ENTER" || key == "UP" || key == "DOWN" || key == "PAGEUP" || key == "PAGEDOWN" ||
      key == "BACKTAB" || key == "F1" || key == "TAB") {
    return true;
  }
  // F2 to F9: the two-character names beginning with "F".
  return key.size() == 2 && key[0] == 'F' && key[1] >= '2' && key[1] <= '9';
}

// Keys that, on an unedited field opened with clear_on_first_key, empty it first.
bool ClearsOnFirstKey(const std::string& key) {
  return IsTypedCharacter(key) || key == "BACKSPACE" || key == "F10" || key == "F11" ||
         key == "F12" || key == "ALT" || (key.size() == 5 && key.starts_with("ALT-"));
}

std::string Fitted(std::string_view text, int width, char fill) {
  std::string shown(text.substr(0, static_cast<size_t>(width)));
  shown.resize(static_cast<size_t>(width), fill);
  return shown;
}

// The last width characters of the text, filled with dots: what the field shows while edited.
std::string EditingView(const std::string& text, int width) {
  size_t from = text.size() > static_cast<size_t>(width) ? text.size() - size_t(width) : 0;
  return Fitted(std::string_view(text).substr(from), width, kFillDot);
}

}  // namespace

std::string EditField(BillingState& state, std::string& text, int row, int column, int width,
                      bool clear_on_first_key, const FieldColours& colours) {
  platform::Screen& screen = state.screen;
  screen.Locate(row, column);
  screen.Color(colours.edit_foreground, colours.edit_background);
  screen.Print(Fitted(text, width, ' '));
  const std::string original = text;
  size_t p = text.size() + 1;  // where the next character goes, from 1
  bool insert_mode = true;
  bool edited = false;
  state.last_key.clear();

  while (state.last_key.empty()) {
    int cursor = column + static_cast<int>(p) - (static_cast<int>(p) > width ? 2 : 1);
    screen.Locate(row, cursor);
    screen.ShowCursor(edited);
    screen.SetCursorShape(insert_mode ? platform::CursorShape::kUnderline
                                      : platform::CursorShape::kBlock);
    std::string key = GetKeyName(state);
    screen.Color(colours.edit_foreground, colours.edit_background);

    if (!edited && clear_on_first_key && ClearsOnFirstKey(key)) {
      text.clear();
      p = 1;
    }
    if (EndsTheEditing(key)) {
      state.last_key = key == "TAB" ? "ENTER" : key;
    } else if (key == "ESC") {
      if (edited) {
        text = original;
        state.last_key = "IT";
      } else {
        state.last_key = "ESC";
      }
    } else if (key == "HOME" || key == "END" || key == "LEFT" || key == "RIGHT") {
      if (!edited) {
        state.last_key = key;
      } else if (key == "HOME") {
        p = 1;
      } else if (key == "END") {
        p = text.size() + 1;
      } else if (key == "LEFT") {
        if (p > 1) --p;
      } else if (p <= text.size()) {
        ++p;
      }
    } else if (key == "INSERT") {
      insert_mode = !insert_mode;
      edited = true;
    } else if (key == "DELETE") {
      if (!edited) {
        text.clear();
        p = 1;
      } else if (p <= text.size()) {
        text.erase(p - 1, 1);
      }
    } else if (key == "BACKSPACE") {
      if (p >= 2 && !text.empty()) {
        text.erase(p - 2, 1);
        --p;
        edited = true;
      }
    } else if (IsTypedCharacter(key)) {
      if (text.size() < static_cast<size_t>(width)) {
        if (insert_mode || p > text.size()) {
          text.insert(p - 1, 1, key[0]);
        } else {
          text[p - 1] = key[0];
        }
        ++p;
        edited = true;
      }
    }
    if (state.last_key.empty()) {
      screen.Locate(row, column);
      screen.Print(EditingView(text, width));
    }
  }

  screen.ShowCursor(false);
  screen.Color(colours.done_foreground, colours.done_background);
  screen.Locate(row, column);
  screen.Print(Fitted(text, width, ' '));
  text = common::TrimBlanks(text);
  return text;
}

}  // namespace billing
