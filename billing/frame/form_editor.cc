#include "billing/frame/form_editor.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "billing/frame/field_editor.h"
#include "billing/frame/form_drawing.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/records/menu_page.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// Cut or blank-padded to the width of a field; a width below 0 (never in a checked page) shows
// nothing.
std::string Fitted(std::string_view text, int width) {
  return common::FixedText(text, static_cast<size_t>(std::max(width, 0)));
}

void WriteFinished(platform::Screen& screen, const common::FormField& field,
                   std::string_view text) {
  screen.Color(field.value_fg, field.value_bg);
  screen.Locate(field.value_row, field.value_col);
  screen.Print(Fitted(text, field.value_width));
}

// The space bar steps through the choices; any other key name ends the choice.
void EditChoiceField(BillingState& state, common::FormField& field) {
  platform::Screen& screen = state.screen;
  screen.Color(field.edit_fg, field.edit_bg);
  std::string key;
  for (;;) {
    screen.Locate(field.value_row, field.value_col);
    screen.Print(Fitted(common::ChoiceText(field, field.choice), common::ChoiceWidth(field)));
    key = GetKeyName(state);
    if (key == " ") {
      int next = field.choice + 1;
      if (next == common::kChoiceCount + 1 || common::ChoiceText(field, next).empty()) next = 1;
      field.choice = static_cast<int16_t>(next);
    } else if (key.size() > 1) {
      break;
    }
  }
  screen.Color(field.value_fg, field.value_bg);
  screen.Locate(field.value_row, field.value_col);
  screen.Print(Fitted(common::ChoiceText(field, field.choice), common::ChoiceWidth(field)));
  state.last_key = key;
}

// A number or money entry is taken only when it begins with a digit and lies in the field's
// range. An entry left as it was shown is taken without a test, so that a shown ".50" or "-3.00"
// never keeps the operator in the field.
void StoreNumberEntry(BillingState& state, common::FormField& field, const std::string& entry,
                      const std::string& shown) {
  if (entry.empty() || entry == shown) return;
  if (!std::isdigit(static_cast<unsigned char>(entry[0]))) {
    state.last_key.clear();
    return;
  }
  double value = common::NumericValue(entry);
  if (value < field.min_value || value > field.max_value) {
    if (state.last_key != "ESC") state.last_key.clear();
    return;
  }
  if (field.value_kind == common::kNumberValue) {
    field.value = common::FixedText(entry, 80);
    return;
  }
  std::string money = common::FormMoneyText(common::ToSingle(value));
  WriteFinished(state.screen, field, money);
  field.value = common::FixedText(money, 80);
}

void EditFreeField(BillingState& state, common::FormField& field) {
  const std::string shown = common::TrimText(field.value);
  std::string text = shown;
  EditField(state, text, field.value_row, field.value_col, field.value_width,
            field.clear_on_first_key != 0,
            FieldColours{field.edit_fg, field.edit_bg, field.value_fg, field.value_bg});
  switch (field.value_kind) {
    case common::kTextValue:
      field.value = common::FixedText(text, 80);
      break;
    case common::kNumberValue:
    case common::kMoneyValue:
      StoreNumberEntry(state, field, text, shown);
      break;
    default:
      // A directory path: DOS text with its closing backslash, kept upper case in the record and
      // shown as typed until the form is drawn again.
      if (text.empty() || text.back() != '\\') text += '\\';
      field.value = common::FixedText(common::UpperCase(text), 80);
      WriteFinished(state.screen, field, text);
      break;
  }
}

// Keys whose empty target still moves: these carry the editor on over a label-only field.
bool MovesOnByDefault(const std::string& key) {
  return key == "DOWN" || key == "UP" || key == "RIGHT" || key == "ENTER" || key == "TAB" ||
         key == "LEFT" || key == "BACKTAB";
}

int NextField(const common::FormField& field, const std::string& key, int c) {
  auto by = [](int16_t target, int when_empty) { return target != 0 ? int{target} : when_empty; };
  if (key == "DOWN") return by(field.next_down, c + 1);
  if (key == "UP") return by(field.next_up, c - 1);
  if (key == "RIGHT" || key == "ENTER" || key == "TAB") return by(field.next_right, c + 1);
  if (key == "LEFT" || key == "BACKTAB") return by(field.next_left, c - 1);
  if (key == "HOME") return by(field.next_home, c);
  if (key == "PAGEUP") return by(field.next_page_up, c);
  if (key == "PAGEDOWN") return by(field.next_page_down, c);
  return c;
}

}  // namespace

void EditFormFields(BillingState& state) {
  common::MenuPage& page = state.page_buffer;
  int c = page.current_field;
  if (c == 0 || page.field_count == 0) return;
  if (c < 1 || c > page.field_count) return;

  // A label-only field is never edited. Reached by a movement key, the editor moves on by the
  // same key; where that leads nowhere new (a page of labels, a target that stays) it waits for a
  // key there, so it never turns round without reading one.
  std::string arrived_by;
  int label_steps = 0;
  for (;;) {
    common::FormField& field = page.field(c);
    if (state.last_key.empty()) {
      page.current_field = static_cast<int16_t>(c);
      if (field.leave_on_enter != 0) return;
      ShowStatusLine(state, common::TrimText(field.status_text));
      if (common::IsLabelOnly(field)) {
        if (MovesOnByDefault(arrived_by) && label_steps < page.field_count) {
          ++label_steps;
          state.last_key = arrived_by;
        } else {
          label_steps = 0;
          state.last_key = GetKeyName(state);
        }
      } else {
        label_steps = 0;
        if (common::IsFreeField(field)) {
          EditFreeField(state, field);
        } else {
          EditChoiceField(state, field);
        }
      }
      if (field.leave_after_edit != 0) return;
    }

    const std::string key = state.last_key;
    if (key.size() > 1 && key[0] == 'F' && field.leave_on_f_key != 0) return;
    c = NextField(field, key, c);
    if (c == common::kLeaveFormTarget) return;
    if (c > page.field_count) c = 1;
    if (c < 1) c = page.field_count;
    if (key == "ESC") return;
    arrived_by = key;
    state.last_key.clear();
  }
}

}  // namespace billing
