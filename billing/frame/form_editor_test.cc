/*
 * Tests EditFormFields by drawing a form page into a TestState, queueing key names on its console
 * and starting the editor at a chosen field, sometimes with a key already handed in. Each case
 * then checks the stored values and choices, the field the editor stopped on, the last key, and
 * the text and colours left on the screen. Form::Edit also expects every queued key to be read, so
 * a case whose keys end the editor too early or too late fails there.
 */
#include "billing/frame/form_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "billing/frame/form_drawing.h"
#include "billing/frame/state_testing.h"
#include "common/records/menu_page.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

// With clear_on_first_key set, the first typed key replaces the shown value, which is why typing
// "X", "Y" over "ABC" stores "XY".
common::FormField PlacedField(int row, const char* label) {
  common::FormField field;
  field.use_page_colours = 1;
  field.label_row = static_cast<int16_t>(row);
  field.label_col = 5;
  field.label = common::FixedText(label, 37);
  field.value_width = 10;
  field.clear_on_first_key = 1;
  return field;
}

// Starts at field 1; value_fg 15 is the colour checked once an entry is finished, and edit_bg 7 is
// the background checked while a choice is being edited.
common::MenuPage BlankPage(int field_count) {
  common::MenuPage page;
  page.field_count = static_cast<int16_t>(field_count);
  page.current_field = 1;
  page.label_fg = 7, page.label_bg = 1;
  page.edit_fg = 0, page.edit_bg = 7;
  page.value_fg = 15, page.value_bg = 1;
  return page;
}

// Five fields of every kind: 1 text, 2 number 1-31, 3 money 1-100, 4 path, 5 choice.
common::MenuPage KindsPage() {
  common::MenuPage page = BlankPage(5);
  page.field(1) = PlacedField(5, "Name:");
  page.field(1).value = common::FixedText("ABC", 80);
  page.field(1).status_text = common::FixedText("Type the name", 80);
  page.field(2) = PlacedField(6, "Day:");
  page.field(2).value_kind = common::kNumberValue;
  page.field(2).min_value = 1, page.field(2).max_value = 31;
  page.field(2).value = common::FixedText("15", 80);
  page.field(3) = PlacedField(7, "Charge:");
  page.field(3).value_kind = common::kMoneyValue;
  page.field(3).min_value = 1, page.field(3).max_value = 100;
  // "0.5" lies below min_value 1, so only the early return for an entry left as shown lets ENTER
  // leave this field unchanged.
  page.field(3).value = common::FixedText("0.5", 80);
  page.field(4) = PlacedField(8, "Dir:");
  // Kind 3 is neither text, number nor money, so the editor's directory-path branch handles this
  // field.
  page.field(4).value_kind = 3;
  page.field(4).value_width = 20;
  page.field(5) = PlacedField(9, "Kind:");
  // Only three choice texts are set; texts 4 and 5 stay blank, so the space bar wraps from choice
  // 3 back to 1.
  page.field(5).choice = 1;
  page.field(5).choice_text[0] = common::FixedText("One", 12);
  page.field(5).choice_text[1] = common::FixedText("Two", 12);
  page.field(5).choice_text[2] = common::FixedText("Three", 12);
  return page;
}

// Five choice fields: every key name ends a choice, so the keys drive the navigation alone.
common::MenuPage ChoicesPage() {
  // Every field is a choice with the one text "A", and any key name longer than one character ends
  // a choice, so movement keys go straight to NextField.
  common::MenuPage page = BlankPage(5);
  for (int k = 1; k <= 5; ++k) {
    page.field(k) = PlacedField(4 + k, "Pick:");
    page.field(k).choice = 1;
    page.field(k).choice_text[0] = common::FixedText("A", 12);
  }
  return page;
}

// Draws the page once on construction, so the screen holds labels and values before any editing
// starts.
struct Form {
  Form(common::MenuPage page, std::vector<std::string> keys) : t(std::move(keys)) {
    t.state.page_buffer = std::move(page);
    DrawForm(t.state);
  }
  // Sets the start field and the handed key as EditFormFields expects to find them, then checks
  // that the queue of keys was used up.
  void Edit(int start, std::string handed_key = "") {
    t.state.page_buffer.current_field = static_cast<int16_t>(start);
    t.state.last_key = std::move(handed_key);
    EditFormFields(t.state);
    EXPECT_EQ(t.console.keys_left(), 0u);
  }
  common::FormField& field(int k) { return t.state.page_buffer.field(k); }
  std::string value(int k) { return common::TrimText(field(k).value); }
  int current() const { return t.state.page_buffer.current_field; }
  const std::string& last_key() const { return t.state.last_key; }
  const platform::Screen& screen() const { return t.state.screen; }
  TestState t;
};

// Current field 0 returns before any key is read, so ENTER stays queued and DOWN stays in
// last_key; a field count of 0 returns the same way.
TEST(EditFormFields, ReturnsAtOnceWithoutAFieldToEdit) {
  Form form(KindsPage(), {"ENTER"});
  form.t.state.page_buffer.current_field = 0;
  form.t.state.last_key = "DOWN";
  EditFormFields(form.t.state);
  EXPECT_EQ(form.current(), 0);
  EXPECT_EQ(form.last_key(), "DOWN");
  EXPECT_EQ(form.t.console.keys_left(), 1u);
  form.t.state.page_buffer.field_count = 0;
  form.t.state.page_buffer.current_field = 1;
  EditFormFields(form.t.state);
  EXPECT_EQ(form.t.console.keys_left(), 1u);
}

// In "12abc" the entry begins with a digit and its value 12 lies in 1 to 31, so the whole text is
// stored. "40" is out of range, so last_key is cleared and the editor stays on field 2 to edit it
// again. BACKSPACE leaves an empty entry, which stores nothing, so 15 is kept and ENTER moves on.
// Money "7.5" is stored as "7.50", while 101 exceeds 100 and keeps the operator in field 3.
TEST(EditFormFields, TextAndNumberEntries) {
  struct Case {
    const char* what;
    int start;
    std::vector<std::string> keys;
    int field;
    const char* value;
    int current;
  } cases[] = {
      {"text stored, ENTER moves on", 1, {"X", "Y", "ENTER", "ESC"}, 1, "XY", 2},
      {"a number is what it begins with",
       2,
       {"1", "2", "a", "b", "c", "ENTER", "ESC"},
       2,
       "12abc",
       3},
      {"out of range: edited again, old value kept", 2, {"4", "0", "ENTER", "ESC"}, 2, "15", 2},
      {"ESC after a refused entry returns", 2, {"4", "0", "ESC", "ESC"}, 2, "15", 2},
      {"a leading minus is refused", 2, {"-", "5", "ENTER", "ESC"}, 2, "15", 2},
      {"a leading point is refused", 2, {".", "5", "ENTER", "ESC"}, 2, "15", 2},
      {"a cleared field keeps its value", 2, {"BACKSPACE", "ENTER", "ESC"}, 2, "15", 3},
      {"an unchanged money text is not range-checked", 3, {"ENTER", "ESC"}, 3, ".50", 4},
      {"money gets two decimals", 3, {"7", ".", "5", "ENTER", "ESC"}, 3, "7.50", 4},
      {"money out of range", 3, {"1", "0", "1", "ENTER", "ESC"}, 3, ".50", 3},
      {"a path gets its backslash, upper case",
       4,
       {"c", ":", "\\", "d", "a", "t", "a", "ENTER", "ESC"},
       4,
       "C:\\DATA\\",
       5},
      {"an empty path becomes a backslash", 4, {"ENTER", "ESC"}, 4, "\\", 5},
  };
  // Each case builds a fresh page and key queue, so no value or position carries over between
  // cases.
  for (const Case& c : cases) {
    Form form(KindsPage(), c.keys);
    form.Edit(c.start);
    EXPECT_EQ(form.value(c.field), c.value) << c.what;
    EXPECT_EQ(form.current(), c.current) << c.what;
    EXPECT_EQ(form.last_key(), "ESC") << c.what;
  }
}

// The finished money text is written at the value column in value colours, padded to the width of
// 10.
TEST(EditFormFields, ShowsWhatWasStored) {
  Form money(KindsPage(), {"7", ".", "5", "ENTER", "ESC"});
  money.Edit(3);
  EXPECT_EQ(money.screen().TextAt(7, 13, 10), "7.50      ");
  EXPECT_EQ(money.screen().CellAt(7, 13).foreground, 15);

  // A path shows in the case as typed until the form is drawn again.
  Form path(KindsPage(), {"c", ":", "\\", "d", "ENTER", "ESC"});
  // The record holds "C:\D\", but the screen keeps the typed lower case with the added backslash.
  path.Edit(4);
  EXPECT_EQ(path.screen().TextAt(8, 10, 6), "c:\\d\\ ");

  // A cleared number field shows empty although it keeps its value.
  Form cleared(KindsPage(), {"BACKSPACE", "ENTER", "ESC"});
  // The empty entry stays on screen even though StoreNumberEntry returned without touching the
  // stored 15.
  cleared.Edit(2);
  EXPECT_EQ(cleared.screen().TextAt(6, 10, 3), "   ");

  // Reaching field 1 shows its status text on row 25 before the first key is read.
  Form status(KindsPage(), {"ESC"});
  status.Edit(1);
  EXPECT_NE(status.screen().RowText(25).find("Type the name"), std::string::npos);
}

// The four spaces step the choice 1, 2, 3, 1, 2; "x" is one character, so it neither steps nor
// ends the choice; ENTER ends it and moves to field 6, which wraps to 1.
TEST(EditFormFields, SpaceCyclesTheChoicesAndAnyKeyNameEndsThem) {
  Form form(KindsPage(), {" ", " ", " ", " ", "x", "ENTER", "ESC"});
  form.Edit(5);
  EXPECT_EQ(form.field(5).choice, 2);  // 2, 3, 1 (texts 4 and 5 are blank), 2
  EXPECT_EQ(form.current(), 1);        // ENTER moved on and wrapped
  EXPECT_EQ(form.screen().TextAt(9, 11, 6), "Two   ");
  EXPECT_EQ(form.screen().CellAt(9, 11).foreground, 15);

  // Stopping at the next key wait shows the choice still in edit colours, padded to the width of
  // the longest text, "Three", which is 5.
  Form editing(KindsPage(), {" "});
  testing_support::RunToKeyWait([&] { editing.Edit(5); });
  EXPECT_EQ(editing.screen().TextAt(9, 11, 5), "Two  ");  // padded to the longest text
  EXPECT_EQ(editing.screen().CellAt(9, 11).background, 7);
}

// A target of 9 exceeds the field count of 5 and wraps to field 1. Target 26 returns with the
// field that was left still current. A field with leave_on_enter returns as soon as it is reached,
// with last_key empty. A label reached by DOWN or UP is passed by the same key.
TEST(EditFormFields, MovesByTargetsAndLeaves) {
  struct Case {
    const char* what;
    std::function<void(common::MenuPage&)> setup;
    int start;
    std::string handed_key;
    std::vector<std::string> keys;
    int current;
    const char* last_key;
  } cases[] = {
      {"down to the next field", {}, 1, "", {"DOWN", "ESC"}, 2, "ESC"},
      {"up from field 1 to the last", {}, 1, "", {"UP", "ESC"}, 5, "ESC"},
      {"down from the last to field 1", {}, 5, "", {"DOWN", "ESC"}, 1, "ESC"},
      {"left and backtab step back", {}, 3, "", {"LEFT", "BACKTAB", "ESC"}, 1, "ESC"},
      {"tab and right step on", {}, 1, "", {"TAB", "RIGHT", "ESC"}, 3, "ESC"},
      {"a down target",
       [](common::MenuPage& p) { p.field(2).next_down = 4; },
       2,
       "",
       {"DOWN", "ESC"},
       4,
       "ESC"},
      {"home, pageup and pagedown stay without a target",
       {},
       3,
       "",
       {"HOME", "PAGEUP", "PAGEDOWN", "END", "ESC"},
       3,
       "ESC"},
      {"a home target",
       [](common::MenuPage& p) { p.field(3).next_home = 1; },
       3,
       "",
       {"HOME", "ESC"},
       1,
       "ESC"},
      {"a target above the field count gives field 1",
       [](common::MenuPage& p) { p.field(2).next_right = 9; },
       2,
       "",
       {"ENTER", "ESC"},
       1,
       "ESC"},
      {"target 26 returns from the field that was left",
       [](common::MenuPage& p) { p.field(3).next_page_down = 26; },
       3,
       "",
       {"PAGEDOWN"},
       3,
       "PAGEDOWN"},
      {"a handed key moves before editing", {}, 1, "DOWN", {"ESC"}, 2, "ESC"},
      {"F-key with leave flag returns",
       [](common::MenuPage& p) { p.field(3).leave_on_f_key = 1; },
       3,
       "",
       {"F2"},
       3,
       "F2"},
      {"F-key without leave flag moves nowhere", {}, 3, "", {"F2", "F12", "ESC"}, 3, "ESC"},
      {"a field with leave-on-enter returns when reached",
       [](common::MenuPage& p) { p.field(2).leave_on_enter = 1; },
       1,
       "",
       {"DOWN"},
       2,
       ""},
      {"a field with leave-after-edit returns with its key",
       [](common::MenuPage& p) { p.field(1).leave_after_edit = 1; },
       1,
       "",
       {"DOWN"},
       1,
       "DOWN"},
      {"a label is passed over going down",
       [](common::MenuPage& p) { p.field(3).choice = common::kLabelOnlyChoice; },
       2,
       "",
       {"DOWN", "ESC"},
       4,
       "ESC"},
      {"a label is passed over going up",
       [](common::MenuPage& p) { p.field(3).choice = common::kLabelOnlyChoice; },
       4,
       "",
       {"UP", "ESC"},
       2,
       "ESC"},
  };
  // The setup is optional; cases without one use the plain ChoicesPage.
  for (const Case& c : cases) {
    common::MenuPage page = ChoicesPage();
    if (c.setup) c.setup(page);
    Form form(std::move(page), c.keys);
    form.Edit(c.start, c.handed_key);
    EXPECT_EQ(form.current(), c.current) << c.what;
    EXPECT_EQ(form.last_key(), c.last_key) << c.what;
  }
}

// On an all-label page, "x" has no target and stays put, while DOWN chains over the labels at most
// field_count times before a key is read again.
TEST(EditFormFields, ALabelReachedWithoutAWayOnWaitsForKeys) {
  // Every field a label: the editor keeps reading keys and ESC still ends it.
  common::MenuPage labels = ChoicesPage();
  for (int k = 1; k <= 5; ++k) labels.field(k).choice = common::kLabelOnlyChoice;
  Form all(std::move(labels), {"x", "DOWN", "HOME", "ESC"});
  all.Edit(1);
  EXPECT_EQ(all.last_key(), "ESC");

  // A label whose own target keeps the editor on it.
  common::MenuPage stuck = ChoicesPage();
  // The label's own DOWN target leads back to itself until label_steps reaches 5; then a key is
  // read, and UP leads back to field 2.
  stuck.field(3).choice = common::kLabelOnlyChoice;
  stuck.field(3).next_down = 3;
  Form held(std::move(stuck), {"DOWN", "UP", "ESC"});
  held.Edit(2);
  EXPECT_EQ(held.current(), 2);
}

}  // namespace
}  // namespace billing
