/*
 * Converts one menu page record of TALLYMAN.MNU between its fixed byte layout and MenuPage, and
 * checks a decoded page before it is drawn or edited. DecodeMenuPage and EncodeMenuPage handle the
 * page header themselves, then pass each of the 25 field slices to DecodeFormField and
 * EncodeFormField, so every field goes both ways whether it is in use or not. CheckMenuPage
 * validates the header, the window and the page colours, then passes each field in use to
 * CheckField, which relies on CheckColours and CheckPlace. Every check returns the first problem
 * it finds as text, so the order of the checks decides which message a faulty page gets.
 */
#include "common/records/menu_page.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>
#include <utility>

#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace common {

namespace {

// clang-format off
// MenuPage, offsets from the first byte of the record:
//    0  2  WindowFg            16  2  DrawWindow
//    2  2  WindowBg            18  2  LabelFg
//    4  2  WindowLeft          20  2  LabelBg
//    6  2  WindowTop           22  2  EditFg
//    8  2  WindowRight         24  2  EditBg
//   10  2  WindowBottom        26  2  ValueFg
//   12  2  FieldCount          28  2  ValueBg
//   14  2  CurrentField        30 303 reserved
//  333 25 x 315  fields, field k at 333 + (k - 1) x 315
//
// FormField, offsets from the first byte of the field:
//    0  2  LabelFg            141  2  ValueKind
//    2  2  LabelBg            143  2  MinValue
//    4  2  EditFg             145  2  MaxValue
//    6  2  EditBg             147  2  Choice
//    8  2  ValueFg            149 60  ChoiceText (5 x text 12)
//   10  2  ValueBg            209  2  NextUp
//   12  2  LabelCol           211  2  NextDown
//   14  2  LabelRow           213  2  NextRight
//   16 37  Label              215  2  NextLeft
//   53  2  ValueCol           217  2  NextPageUp
//   55  2  ValueRow           219  2  NextPageDown
//   57 80  Value              221  2  NextHome
//  137  2  ValueWidth         223  4  reserved
//  139  2  ClearOnFirstKey    227  2  UsePageColours
//                             229  2  LeaveOnEnter
//                             231  2  LeaveAfterEdit
//                             233 80  StatusText
//                             313  2  LeaveOnFKey
// clang-format on

constexpr size_t kFieldsOffset = 333;

// Reads one 315-byte field slice at the offsets in the table above.
FormField DecodeFormField(std::span<const uint8_t> b) {
  FormField f;
  f.label_fg = common::GetInt16(b, 0);
  f.label_bg = common::GetInt16(b, 2);
  f.edit_fg = common::GetInt16(b, 4);
  f.edit_bg = common::GetInt16(b, 6);
  f.value_fg = common::GetInt16(b, 8);
  f.value_bg = common::GetInt16(b, 10);
  f.label_col = common::GetInt16(b, 12);
  f.label_row = common::GetInt16(b, 14);
  f.label = common::GetText(b, 16, 37);
  f.value_col = common::GetInt16(b, 53);
  f.value_row = common::GetInt16(b, 55);
  f.value = common::GetText(b, 57, 80);
  f.value_width = common::GetInt16(b, 137);
  f.clear_on_first_key = common::GetInt16(b, 139);
  f.value_kind = common::GetInt16(b, 141);
  f.min_value = common::GetInt16(b, 143);
  f.max_value = common::GetInt16(b, 145);
  f.choice = common::GetInt16(b, 147);
  // The choice texts lie 12 bytes apart from offset 149: 149, 161, 173, 185 and 197. The last one
  // ends at 209, where NextUp starts.
  for (size_t j = 0; j < kChoiceCount; ++j) f.choice_text[j] = common::GetText(b, 149 + 12 * j, 12);
  f.next_up = common::GetInt16(b, 209);
  f.next_down = common::GetInt16(b, 211);
  f.next_right = common::GetInt16(b, 213);
  f.next_left = common::GetInt16(b, 215);
  f.next_page_up = common::GetInt16(b, 217);
  f.next_page_down = common::GetInt16(b, 219);
  f.next_home = common::GetInt16(b, 221);
  std::copy_n(b.begin() + 223, 4, f.reserved_223.begin());
  f.use_page_colours = common::GetInt16(b, 227);
  f.leave_on_enter = common::GetInt16(b, 229);
  f.leave_after_edit = common::GetInt16(b, 231);
  f.status_text = common::GetText(b, 233, 80);
  f.leave_on_f_key = common::GetInt16(b, 313);
  return f;
}

// Mirrors DecodeFormField offset by offset. Each text goes through PutText with its width, so a
// text of any length is cut or padded to that width and does not run into the next member.
void EncodeFormField(const FormField& f, std::span<uint8_t> b) {
  common::PutInt16(b, 0, f.label_fg);
  common::PutInt16(b, 2, f.label_bg);
  common::PutInt16(b, 4, f.edit_fg);
  common::PutInt16(b, 6, f.edit_bg);
  common::PutInt16(b, 8, f.value_fg);
  common::PutInt16(b, 10, f.value_bg);
  common::PutInt16(b, 12, f.label_col);
  common::PutInt16(b, 14, f.label_row);
  common::PutText(b, 16, 37, f.label);
  common::PutInt16(b, 53, f.value_col);
  common::PutInt16(b, 55, f.value_row);
  common::PutText(b, 57, 80, f.value);
  common::PutInt16(b, 137, f.value_width);
  common::PutInt16(b, 139, f.clear_on_first_key);
  common::PutInt16(b, 141, f.value_kind);
  common::PutInt16(b, 143, f.min_value);
  common::PutInt16(b, 145, f.max_value);
  common::PutInt16(b, 147, f.choice);
  for (size_t j = 0; j < kChoiceCount; ++j) common::PutText(b, 149 + 12 * j, 12, f.choice_text[j]);
  common::PutInt16(b, 209, f.next_up);
  common::PutInt16(b, 211, f.next_down);
  common::PutInt16(b, 213, f.next_right);
  common::PutInt16(b, 215, f.next_left);
  common::PutInt16(b, 217, f.next_page_up);
  common::PutInt16(b, 219, f.next_page_down);
  common::PutInt16(b, 221, f.next_home);
  // The reserved bytes go back unchanged, so decoding and then encoding keeps what the file held
  // there.
  std::copy(f.reserved_223.begin(), f.reserved_223.end(), b.begin() + 223);
  common::PutInt16(b, 227, f.use_page_colours);
  common::PutInt16(b, 229, f.leave_on_enter);
  common::PutInt16(b, 231, f.leave_after_edit);
  common::PutText(b, 233, 80, f.status_text);
  common::PutInt16(b, 313, f.leave_on_f_key);
}

// The foreground must be 0 to 31 and the background 0 to 7. A pair that is wrong in both reports
// only the foreground.
std::string CheckColours(const std::string& what, int fg, int bg) {
  if (fg < 0 || fg > 31) return what + " foreground " + std::to_string(fg) + " is not 0 to 31";
  if (bg < 0 || bg > 7) return what + " background " + std::to_string(bg) + " is not 0 to 7";
  return {};
}

// A run of `width` cells from (row, column) must lie on one row of the screen.
std::string CheckPlace(const std::string& what, int row, int column, int width) {
  if (row < 1 || row > 25) return what + " row " + std::to_string(row) + " is not 1 to 25";
  if (column < 1 || column > 80) {
    return what + " column " + std::to_string(column) + " is not 1 to 80";
  }
  // The run's last cell is column + width - 1. A 5-column label from column 76 ends at 80 and
  // passes; from column 77 it ends at 81 and is refused. An empty label has width 0 and never runs
  // past.
  if (column + width - 1 > 80) {
    return what + " of " + std::to_string(width) + " columns from column " +
           std::to_string(column) + " runs past column 80";
  }
  return {};
}

// The checks run in this order: the field's own colours, the label's place, the choice number, the
// seven navigation targets and then, unless the field is label only, the value's place and width.
// The first problem is returned, prefixed with name.
std::string CheckField(const FormField& f, const std::string& name) {
  std::string problem;
  // A field that takes the page's colours never shows its own.
  if (f.use_page_colours == 0) {
    for (auto [what, fg, bg] :
         {std::tuple{"label", f.label_fg, f.label_bg}, std::tuple{"edit", f.edit_fg, f.edit_bg},
          std::tuple{"value", f.value_fg, f.value_bg}}) {
      problem = CheckColours(name + " " + what, fg, bg);
      if (!problem.empty()) return problem;
    }
  }
  // Trailing blanks of the 37-byte label take no room on the screen.
  const int label_width = static_cast<int>(common::TrimText(f.label).size());
  problem = CheckPlace(name + " label", f.label_row, f.label_col, label_width);
  if (!problem.empty()) return problem;
  // Accepted numbers are 0 (free field), 1 to 5 (one per choice text) and 100 and up (label only).
  // Numbers 6 to 99 are refused.
  if (f.choice < 0 || (f.choice > kChoiceCount && f.choice < kLabelOnlyChoice)) {
    return name + " choice " + std::to_string(f.choice) + " is not 0, 1 to 5 or 100 and more";
  }
  const std::pair<const char*, int16_t> targets[] = {
      {"up", f.next_up},     {"down", f.next_down},       {"right", f.next_right},
      {"left", f.next_left}, {"page up", f.next_page_up}, {"page down", f.next_page_down},
      {"home", f.next_home}};
  for (auto [key, target] : targets) {
    // Targets run from 0 to 26, where 26 makes the form editor return.
    if (target < 0 || target > kLeaveFormTarget) {
      return name + " " + key + " target " + std::to_string(target) + " is not 0 to 26";
    }
  }
  if (IsLabelOnly(f)) return {};

  int row = f.value_row;
  int column = f.value_col;
  // A value row of 0 puts the value on the label's row, one blank past the label. For example,
  // "Name:" at column 5 puts the value at column 5 + 5 + 1 = 11. A nonzero row uses value_col as
  // it stands.
  if (row == 0) {
    row = f.label_row;
    column = f.label_col + label_width + 1;
  }
  if (IsFreeField(f)) {
    // A free field's value takes value_width columns: a width of 10 from column 11 ends at column
    // 20.
    if (f.value_width < 1 || f.value_width > 80) {
      return name + " width " + std::to_string(f.value_width) + " is not 1 to 80";
    }
    problem = CheckPlace(name + " value", row, column, f.value_width);
    if (!problem.empty()) return problem;
    // The money value must fit a single. "1E+39" is larger than FLT_MAX, which is about 3.4E+38,
    // so it is refused.
    if (f.value_kind == kMoneyValue) {
      double amount = common::NumericValue(common::TrimText(f.value));
      if (std::fabs(amount) > static_cast<double>(FLT_MAX))
        return name + " money value is beyond a single";
    }
    return {};
  }
  // A choice field takes the width of its longest choice text, and at least one column even when
  // all texts are blank. "One" from column 79 would end at column 81.
  return CheckPlace(name + " choice", row, column, std::max(ChoiceWidth(f), 1));
}

}  // namespace

// The header takes 30 bytes and the reserved area 303, so fields start at 333. Then 333 + 25 x 315
// = 8208, the whole kMenuPageSize record.
MenuPage DecodeMenuPage(std::span<const uint8_t> b) {
  MenuPage page;
  page.window_fg = common::GetInt16(b, 0);
  page.window_bg = common::GetInt16(b, 2);
  page.window_left = common::GetInt16(b, 4);
  page.window_top = common::GetInt16(b, 6);
  page.window_right = common::GetInt16(b, 8);
  page.window_bottom = common::GetInt16(b, 10);
  page.field_count = common::GetInt16(b, 12);
  page.current_field = common::GetInt16(b, 14);
  page.draw_window = common::GetInt16(b, 16);
  page.label_fg = common::GetInt16(b, 18);
  page.label_bg = common::GetInt16(b, 20);
  page.edit_fg = common::GetInt16(b, 22);
  page.edit_bg = common::GetInt16(b, 24);
  page.value_fg = common::GetInt16(b, 26);
  page.value_bg = common::GetInt16(b, 28);
  std::copy_n(b.begin() + 30, page.reserved_30.size(), page.reserved_30.begin());
  for (size_t k = 0; k < kMaxFormFields; ++k) {
    page.fields[k] = DecodeFormField(b.subspan(kFieldsOffset + k * kFormFieldSize, kFormFieldSize));
  }
  return page;
}

// Writes every range of the layout: the header, the reserved bytes and all 25 fields, whether in
// use or not.
void EncodeMenuPage(const MenuPage& page, std::span<uint8_t> b) {
  common::PutInt16(b, 0, page.window_fg);
  common::PutInt16(b, 2, page.window_bg);
  common::PutInt16(b, 4, page.window_left);
  common::PutInt16(b, 6, page.window_top);
  common::PutInt16(b, 8, page.window_right);
  common::PutInt16(b, 10, page.window_bottom);
  common::PutInt16(b, 12, page.field_count);
  common::PutInt16(b, 14, page.current_field);
  common::PutInt16(b, 16, page.draw_window);
  common::PutInt16(b, 18, page.label_fg);
  common::PutInt16(b, 20, page.label_bg);
  common::PutInt16(b, 22, page.edit_fg);
  common::PutInt16(b, 24, page.edit_bg);
  common::PutInt16(b, 26, page.value_fg);
  common::PutInt16(b, 28, page.value_bg);
  std::copy(page.reserved_30.begin(), page.reserved_30.end(), b.begin() + 30);
  for (size_t k = 0; k < kMaxFormFields; ++k) {
    EncodeFormField(page.fields[k], b.subspan(kFieldsOffset + k * kFormFieldSize, kFormFieldSize));
  }
}

// Checks the field count, the starting field, the window if it is drawn, the page colours and then
// each field in use. Returns the first problem, or the empty text when there is none.
std::string CheckMenuPage(const MenuPage& page) {
  // Keeping the count within 0 to 25 also keeps page.field(k) below inside the array.
  if (page.field_count < 0 || page.field_count > kMaxFormFields) {
    return "field count " + std::to_string(page.field_count) + " is not 0 to 25";
  }
  // The starting field may be 0 or any field in use, so with 2 fields it may be 0 to 2.
  if (page.current_field < 0 || page.current_field > page.field_count) {
    return "starting field " + std::to_string(page.current_field) + " is not 0 to " +
           std::to_string(page.field_count);
  }
  std::string problem;
  // Any nonzero draw_window, -1 included, counts as drawn. Colours are checked before the box, so
  // a background of 8 with an unset box reports the background.
  if (page.draw_window != 0) {
    problem = CheckColours("window", page.window_fg, page.window_bg);
    if (!problem.empty()) return problem;
    // Top must lie above bottom and left before right, so a box of one row or one column is
    // refused.
    if (page.window_top < 1 || page.window_bottom > 25 || page.window_top >= page.window_bottom ||
        page.window_left < 1 || page.window_right > 80 || page.window_left >= page.window_right) {
      return "window from row " + std::to_string(page.window_top) + ", column " +
             std::to_string(page.window_left) + " to row " + std::to_string(page.window_bottom) +
             ", column " + std::to_string(page.window_right) + " is not a box on the screen";
    }
  }
  for (auto [what, fg, bg] : {std::tuple{"page label", page.label_fg, page.label_bg},
                              std::tuple{"page edit", page.edit_fg, page.edit_bg},
                              std::tuple{"page value", page.value_fg, page.value_bg}}) {
    problem = CheckColours(what, fg, bg);
    if (!problem.empty()) return problem;
  }
  // Fields past field_count are not checked and may hold anything.
  for (int k = 1; k <= page.field_count; ++k) {
    problem = CheckField(page.field(k), "field " + std::to_string(k));
    if (!problem.empty()) return problem;
  }
  return {};
}

bool IsLabelOnly(const FormField& field) { return field.choice >= kLabelOnlyChoice; }

bool IsFreeField(const FormField& field) { return field.choice == 0; }

// Numbers outside 1 to 5 return the empty text without touching the array.
std::string ChoiceText(const FormField& field, int choice) {
  if (choice < 1 || choice > kChoiceCount) return {};
  return common::TrimText(field.choice_text[static_cast<size_t>(choice - 1)]);
}

// When all choice texts are blank the width is 0.
int ChoiceWidth(const FormField& field) {
  size_t width = 0;
  for (int j = 1; j <= kChoiceCount; ++j) width = std::max(width, ChoiceText(field, j).size());
  return static_cast<int>(width);
}

// field() uses std::array::at, so a number outside 1 to 25 throws std::out_of_range.
std::string FieldValue(const MenuPage& page, int number) {
  return common::TrimText(page.field(number).value);
}

// FixedText cuts or blank-pads the text to 80 characters, the width the encoder writes.
void SetFieldValue(MenuPage& page, int number, std::string_view text) {
  page.field(number).value = common::FixedText(text, 80);
}

}  // namespace common
