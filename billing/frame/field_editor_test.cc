/*
 * The tests drive EditField with scripted key names and check the text it returns, the key left in
 * state.last_key, and what the field shows on screen. RunToKeyWait stops a run at the first key it
 * would wait for, so the in-progress view and cursor can be inspected. The table test checks that
 * each scripted key was used and that the text passed by reference matches the returned text.
 */
#include "billing/frame/field_editor.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

// The field is edited in black on grey (0 on 7) and redrawn in white on blue (15 on 1) when done;
// the tests check these exact values.
constexpr FieldColours kColours{0, 7, 15, 1};

struct Edited {
  std::string result;
  std::string last_key;
};

// The field sits at row 5, column 10. Every scripted key must be used, so a key left over means
// the editing ended early.
Edited Edit(std::string text, int width, bool clear, std::vector<std::string> keys) {
  TestState t(std::move(keys));
  std::string result = EditField(t.state, text, 5, 10, width, clear, kColours);
  EXPECT_EQ(result, text);
  EXPECT_EQ(t.console.keys_left(), 0u);
  return {result, t.state.last_key};
}

// Trace {"ABC", 10, false, X LEFT LEFT Y ENTER}. X is appended at the cursor, giving ABCX with the
// cursor at 5. The two LEFTs move it to 3, and Y is inserted there, giving ABYCX. On a field of
// width 3, D is refused because the text already fills it.
TEST(EditField, KeyTable) {
  struct Case {
    const char* text;
    int width;
    bool clear;
    std::vector<std::string> keys;
    const char* result;
    const char* last_key;
  } cases[] = {
      {"ABC", 10, true, {"X", "ENTER"}, "X", "ENTER"},
      {"ABC", 10, false, {"X", "ENTER"}, "ABCX", "ENTER"},
      {"ABC", 10, false, {"INSERT", "HOME", "Z", "ENTER"}, "ZBC", "ENTER"},
      {"ABC", 10, false, {"INSERT", "HOME", "Z", "INSERT", "HOME", "Y", "ENTER"}, "YZBC", "ENTER"},
      {"ABC", 10, false, {"DELETE", "ESC"}, "", "ESC"},
      {"ABC", 10, false, {"D", "ESC"}, "ABC", "IT"},
      {"ABC", 3, false, {"D", "ENTER"}, "ABC", "ENTER"},
      {"ABC", 3, false, {"INSERT", "D", "ENTER"}, "ABC", "ENTER"},
      {"ABC", 3, false, {"BACKSPACE", "ENTER"}, "AB", "ENTER"},
      {"ABC", 10, false, {"LEFT"}, "ABC", "LEFT"},
      {"ABC", 10, false, {"X", "LEFT", "LEFT", "Y", "ENTER"}, "ABYCX", "ENTER"},
      {"ABC", 10, false, {"HOME"}, "ABC", "HOME"},
      {"ABC", 10, false, {"END"}, "ABC", "END"},
      {"ABC", 10, false, {"RIGHT"}, "ABC", "RIGHT"},
      {"ABC", 10, false, {"F5"}, "ABC", "F5"},
      {"ABC", 10, false, {"F10", "F11", "ALT-X", "{", "F9"}, "ABC", "F9"},
      {"ABC", 10, false, {"TAB"}, "ABC", "ENTER"},
      {"ABC", 10, false, {"BACKTAB"}, "ABC", "BACKTAB"},
      {"", 10, false, {" ", "A", " ", "B", " ", "ENTER"}, "A B", "ENTER"},
      {"ABC", 10, true, {"BACKSPACE", "ENTER"}, "", "ENTER"},
      {"ABC", 10, true, {"F10", "ESC"}, "", "ESC"},  // cleared, but never marked edited
      {"ABC", 10, true, {"F1"}, "ABC", "F1"},
      {"ABCD", 10, false, {"X", "HOME", "RIGHT", "DELETE", "ENTER"}, "ACDX", "ENTER"},
      {"AB", 10, false, {"INSERT", "END", "C", "ENTER"}, "ABC", "ENTER"},
  };
  for (const Case& c : cases) {
    Edited edited = Edit(c.text, c.width, c.clear, c.keys);
    EXPECT_EQ(edited.result, c.result) << c.text << " " << c.keys.front();
    EXPECT_EQ(edited.last_key, c.last_key) << c.text << " " << c.keys.front();
  }
}

TEST(EditField, ShowsDotsWhileEditingAndBlanksAfter) {
  TestState t({"X"});
  std::string text = "ABC";
  testing_support::RunToKeyWait([&] { EditField(t.state, text, 5, 10, 10, true, kColours); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(5, 10, 10), "X" + std::string(9, '\xF9'));
  EXPECT_EQ(screen.CellAt(5, 10).foreground, 0);
  EXPECT_EQ(screen.CellAt(5, 19).background, 7);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_shape(), platform::CursorShape::kUnderline);
  // Column 11 is column 10 plus cursor position 2 minus 1, right after the typed X. The nine cells
  // after it hold the editing fill byte.
  EXPECT_EQ(screen.column(), 11);

  TestState done({"X", "ENTER"});
  text = "ABC";
  EditField(done.state, text, 5, 10, 10, true, kColours);
  // Once ENTER is pressed, the field is reprinted with blanks as fill and in the done colours, 15
  // on 1, up to column 19.
  EXPECT_EQ(done.state.screen.TextAt(5, 10, 11), "X          ");
  EXPECT_EQ(done.state.screen.CellAt(5, 19).foreground, 15);
  EXPECT_EQ(done.state.screen.CellAt(5, 19).background, 1);
  EXPECT_EQ(done.state.screen.CellAt(5, 20).background, 0);  // nothing past the width
  EXPECT_FALSE(done.state.screen.cursor_visible());
}

TEST(EditField, CursorHiddenUntilEditedThenBlockInOverwrite) {
  TestState t({"INSERT"});
  std::string text = "ABC";
  testing_support::RunToKeyWait([&] { EditField(t.state, text, 5, 10, 3, false, kColours); });
  // INSERT toggles to overtype and counts as an edit, so the cursor is shown and block-shaped.
  EXPECT_TRUE(t.state.screen.cursor_visible());
  EXPECT_EQ(t.state.screen.cursor_shape(), platform::CursorShape::kBlock);
  // A full field keeps the cursor in its last cell.
  EXPECT_EQ(t.state.screen.column(), 12);

  TestState waiting;
  text = "ABC";
  testing_support::RunToKeyWait(
      [&] { EditField(waiting.state, text, 5, 10, 10, false, kColours); });
  // Before any key the field is unedited, so the cursor stays hidden and the text is padded with
  // blanks instead of the fill byte.
  EXPECT_FALSE(waiting.state.screen.cursor_visible());
  EXPECT_EQ(waiting.state.screen.TextAt(5, 10, 10), "ABC       ");
}

}  // namespace
}  // namespace billing
