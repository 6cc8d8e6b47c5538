/*
 * The tests build a six-field page in the buffer, draw it, and check both the screen cells and
 * what DrawForm wrote back into the fields. The cases cover a label followed by its value, money
 * values, page colours, a chosen text, a label-only heading, and a choice number with no text.
 */
#include "billing/frame/form_drawing.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "common/records/menu_page.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

// Each field starts with its own colours, 11 on 1 for the label and 14 on 1 for the value, so a
// cell's colour shows whether page colours replaced them.
common::FormField Field(int row, int col, const char* label) {
  common::FormField field;
  field.label_row = static_cast<int16_t>(row);
  field.label_col = static_cast<int16_t>(col);
  field.label = common::FixedText(label, 37);
  field.value_width = 10;
  field.label_fg = 11;
  field.label_bg = 1;
  field.value_fg = 14;
  field.value_bg = 1;
  return field;
}

TEST(DrawForm, PaintsLabelsValuesAndChoicesAndCompletesTheBuffer) {
  TestState t;
  common::MenuPage& page = t.state.page_buffer;
  page.field_count = 6;
  page.draw_window = 1;
  page.window_top = 3, page.window_left = 3, page.window_bottom = 20, page.window_right = 70;
  page.window_fg = 15, page.window_bg = 1;
  page.label_fg = 7, page.label_bg = 1, page.edit_fg = 0, page.edit_bg = 7;
  page.value_fg = 15, page.value_bg = 1;

  // The label trims to "Name", so the value lands at column 10 and prints as "Smith" without its
  // leading blanks.
  page.field(1) = Field(8, 5, "  Name  ");  // value after the trimmed label
  page.field(1).value = common::FixedText("  Smith", 80);
  page.field(2) = Field(9, 5, "Charge:");
  page.field(2).value_kind = common::kMoneyValue;
  page.field(2).value = common::FixedText("7.5", 80);
  page.field(2).value_row = 9, page.field(2).value_col = 30;
  page.field(3) = Field(10, 5, "Empty:");
  page.field(3).value_kind = common::kMoneyValue;
  page.field(4) = Field(11, 5, "Half:");
  page.field(4).value_kind = common::kMoneyValue;
  page.field(4).value = common::FixedText("0.5", 80);
  page.field(4).use_page_colours = 1;
  page.field(5) = Field(12, 5, "Kind:");
  page.field(5).choice = 2;
  page.field(5).choice_text = {common::FixedText("One", 12), common::FixedText(" Two ", 12),
                               common::FixedText("", 12), common::FixedText("", 12),
                               common::FixedText("", 12)};
  page.field(6) = Field(14, 5, "Heading");
  page.field(6).choice = common::kLabelOnlyChoice;
  page.field(6).value = common::FixedText("not shown", 80);

  DrawForm(t.state);
  const platform::Screen& screen = t.state.screen;
  // The frame's top-left and bottom-right corners land exactly at the window corners (3, 3) and
  // (20, 70).
  EXPECT_EQ(screen.CharAt(3, 3), 0xDA);
  EXPECT_EQ(screen.CharAt(20, 70), 0xD9);

  EXPECT_EQ(screen.TextAt(8, 5, 12), "Name Smith  ");
  EXPECT_EQ(page.field(1).value_row, 8);
  EXPECT_EQ(page.field(1).value_col, 10);
  EXPECT_EQ(screen.CellAt(8, 5).foreground, 11);
  EXPECT_EQ(screen.CellAt(8, 10).foreground, 14);

  EXPECT_EQ(screen.TextAt(9, 30, 5), "7.50 ");
  EXPECT_EQ(common::TrimText(page.field(2).value), "7.50");
  EXPECT_EQ(page.field(2).value_col, 30);  // a value with its own row keeps its column
  // "Empty:" ends at column 10, so its placed value starts at 12 and reads "0.00" even though the
  // field held no amount.
  EXPECT_EQ(screen.TextAt(10, 12, 5), "0.00 ");
  EXPECT_EQ(common::TrimText(page.field(3).value), "0.00");
  // "Half:" puts the value at 5 + 5 + 1 = 11, and 0.5 prints as ".50" with no leading zero.
  EXPECT_EQ(screen.TextAt(11, 11, 4), ".50 ");

  // Page colours: the label in the page's label colours, the field takes all six.
  EXPECT_EQ(screen.CellAt(11, 5).foreground, 7);
  EXPECT_EQ(screen.CellAt(11, 11).foreground, 15);
  EXPECT_EQ(page.field(4).edit_fg, 0);
  EXPECT_EQ(page.field(4).edit_bg, 7);
  EXPECT_EQ(page.field(4).label_fg, 7);

  // Choice 2 picks the second text, " Two ", which prints trimmed right after the label at column
  // 11.
  EXPECT_EQ(screen.TextAt(12, 5, 10), "Kind: Two ");
  EXPECT_EQ(screen.TextAt(14, 5, 20), "Heading" + std::string(13, ' '));
  // The heading's label-only choice keeps value_row at 0 and its value text off the screen.
  EXPECT_EQ(page.field(6).value_row, 0);
}

TEST(DrawForm, AChoiceNamingNoTextShowsNothing) {
  TestState t;
  common::MenuPage& page = t.state.page_buffer;
  page.field_count = 1;
  page.field(1) = Field(5, 5, "Kind:");
  // There are only five choice texts, so choice 7 names none of them and the label stands alone.
  page.field(1).choice = 7;  // a record value the screen put there
  page.field(1).choice_text[0] = common::FixedText("One", 12);
  DrawForm(t.state);
  EXPECT_EQ(t.state.screen.TextAt(5, 5, 10), "Kind:     ");
}

}  // namespace
}  // namespace billing
