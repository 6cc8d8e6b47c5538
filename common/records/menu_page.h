// One page of the menu file TALLYMAN.MNU: a form of up to 25 fields with their labels, positions,
// colours, kinds of value, choices, navigation and leave flags. The program reads the pages; the
// menu compiler writes them. Both run the same page check.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace common {

inline constexpr int64_t kMenuPageSize = 8208;
inline constexpr int64_t kFormFieldSize = 315;
inline constexpr char kMenuFileName[] = "TALLYMAN.MNU";
inline constexpr int kMaxFormFields = 25;
// A navigation target of 26 makes the form editor return.
inline constexpr int kLeaveFormTarget = 26;
// Choice numbers from this one up mark a field that is a label only.
inline constexpr int kLabelOnlyChoice = 100;
inline constexpr int kChoiceCount = 5;

enum ValueKind : int16_t { kTextValue = 0, kNumberValue = 1, kMoneyValue = 2 };

// Texts hold exactly their width of bytes once read; the program keeps whatever it assigns and
// the encoder cuts or pads it.
struct FormField {
  int16_t label_fg = 0;
  int16_t label_bg = 0;
  int16_t edit_fg = 0;
  int16_t edit_bg = 0;
  int16_t value_fg = 0;
  int16_t value_bg = 0;
  int16_t label_col = 0;
  int16_t label_row = 0;
  std::string label = std::string(37, ' ');
  int16_t value_col = 0;
  int16_t value_row = 0;  // 0: on the label's row after the label (DrawForm fills it in)
  std::string value = std::string(80, ' ');
  int16_t value_width = 0;
  int16_t clear_on_first_key = 0;
  int16_t value_kind = kTextValue;  // 0 text, 1 number, 2 money, anything else a directory path
  int16_t min_value = 0;
  int16_t max_value = 0;
  int16_t choice = 0;  // 0 free field, 1-99 choice field, 100 and up label only
  std::array<std::string, kChoiceCount> choice_text{std::string(12, ' '), std::string(12, ' '),
                                                    std::string(12, ' '), std::string(12, ' '),
                                                    std::string(12, ' ')};
  int16_t next_up = 0;
  int16_t next_down = 0;
  int16_t next_right = 0;  // RIGHT, ENTER and TAB
  int16_t next_left = 0;   // LEFT and BACKTAB
  int16_t next_page_up = 0;
  int16_t next_page_down = 0;
  int16_t next_home = 0;
  std::array<uint8_t, 4> reserved_223{};
  int16_t use_page_colours = 0;
  int16_t leave_on_enter = 0;
  int16_t leave_after_edit = 0;
  std::string status_text = std::string(80, ' ');
  int16_t leave_on_f_key = 0;

  bool operator==(const FormField&) const = default;
};

struct MenuPage {
  int16_t window_fg = 0;
  int16_t window_bg = 0;
  int16_t window_left = 0;
  int16_t window_top = 0;
  int16_t window_right = 0;
  int16_t window_bottom = 0;
  int16_t field_count = 0;
  int16_t current_field = 0;
  int16_t draw_window = 0;
  int16_t label_fg = 0;
  int16_t label_bg = 0;
  int16_t edit_fg = 0;
  int16_t edit_bg = 0;
  int16_t value_fg = 0;
  int16_t value_bg = 0;
  std::array<uint8_t, 303> reserved_30{};
  std::array<FormField, kMaxFormFields> fields;

  // Field by its number, 1 to 25.
  FormField& field(int number) { return fields.at(static_cast<size_t>(number - 1)); }
  const FormField& field(int number) const { return fields.at(static_cast<size_t>(number - 1)); }

  bool operator==(const MenuPage&) const = default;
};

MenuPage DecodeMenuPage(std::span<const uint8_t> bytes);
void EncodeMenuPage(const MenuPage& page, std::span<uint8_t> bytes);

// What a page must hold to be drawn and edited without leaving the screen or the field table:
// the field count, every colour, position and width of the fields in use, their choice numbers
// and their navigation targets. Returns what is wrong, or the empty text for a sound page.
std::string CheckMenuPage(const MenuPage& page);

bool IsLabelOnly(const FormField& field);
bool IsFreeField(const FormField& field);
// The trimmed text of choice number `choice`; empty for a number that names no text.
std::string ChoiceText(const FormField& field, int choice);
// The width a choice field takes on the screen: its longest trimmed choice text.
int ChoiceWidth(const FormField& field);

// The trimmed value of field `number`, and a value stored as every store into it is: cut or
// blank-padded to 80 characters.
std::string FieldValue(const MenuPage& page, int number);
void SetFieldValue(MenuPage& page, int number, std::string_view text);

}  // namespace common
