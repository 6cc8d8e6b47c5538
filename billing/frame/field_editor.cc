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

// The field while it is edited: the text, where the next character goes (from 1), the typing
// mode, and whether a key has changed anything yet.
struct FieldEdit {
  std::string& text;
  const std::string original;
  int width;
  size_t p;
  bool insert_mode = true;
  bool edited = false;
};

// A cursor key: on an unedited field it ends the editing (its name is returned), on an edited one
// it moves within the text.
std::string MoveInText(FieldEdit& edit, const std::string& key) {
  if (!edit.edited) return key;
  if (key == "HOME") {
    edit.p = 1;
  } else if (key == "END") {
    edit.p = edit.text.size() + 1;
  } else if (key == "LEFT") {
    if (edit.p > 1) --edit.p;
  } else if (edit.p <= edit.text.size()) {
    ++edit.p;
  }
  return {};
}

// A typed character goes in at the cursor, or over the character there in overtype mode, while
// the text is shorter than the field.
void TypeCharacter(FieldEdit& edit, char typed) {
  std::string& text = edit.text;
  if (text.size() >= static_cast<size_t>(edit.width)) return;
  if (edit.insert_mode || edit.p > text.size()) {
    text.insert(edit.p - 1, 1, typed);
  } else {
    text[edit.p - 1] = typed;
  }
  ++edit.p;
  edit.edited = true;
}

// Applies one key to the field; returns the name the key leaves in LastKey when it ends the
// editing, empty while the editing goes on.
std::string ApplyKey(FieldEdit& edit, const std::string& key, bool clear_on_first_key) {
  std::string& text = edit.text;
  if (!edit.edited && clear_on_first_key && ClearsOnFirstKey(key)) {
    text.clear();
    edit.p = 1;
  }
  if (EndsTheEditing(key)) return key == "TAB" ? "ENTER" : key;
  if (key == "ESC") {
    if (!edit.edited) return "ESC";
    text = edit.original;
    return "IT";
  }
  if (key == "HOME" || key == "END" || key == "LEFT" || key == "RIGHT") {
    return MoveInText(edit, key);
  }
  if (key == "INSERT") {
    edit.insert_mode = !edit.insert_mode;
    edit.edited = true;
  } else if (key == "DELETE") {
    if (!edit.edited) {
      text.clear();
      edit.p = 1;
    } else if (edit.p <= text.size()) {
      text.erase(edit.p - 1, 1);
    }
  } else if (key == "BACKSPACE") {
    if (edit.p >= 2 && !text.empty()) {
      text.erase(edit.p - 2, 1);
      --edit.p;
      edit.edited = true;
    }
  } else if (IsTypedCharacter(key)) {
    TypeCharacter(edit, key[0]);
  }
  return {};
}

}  // namespace

std::string EditField(BillingState& state, std::string& text, int row, int column, int width,
                      bool clear_on_first_key, const FieldColours& colours) {
  platform::Screen& screen = state.screen;
  screen.Locate(row, column);
  screen.Color(colours.edit_foreground, colours.edit_background);
  screen.Print(Fitted(text, width, ' '));
  FieldEdit edit{text, text, width, text.size() + 1};
  state.last_key.clear();

  while (state.last_key.empty()) {
    const int p = static_cast<int>(edit.p);
    screen.Locate(row, column + p - (p > width ? 2 : 1));
    screen.ShowCursor(edit.edited);
    screen.SetCursorShape(edit.insert_mode ? platform::CursorShape::kUnderline
                                           : platform::CursorShape::kBlock);
    std::string key = GetKeyName(state);
    screen.Color(colours.edit_foreground, colours.edit_background);
    state.last_key = ApplyKey(edit, key, clear_on_first_key);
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
