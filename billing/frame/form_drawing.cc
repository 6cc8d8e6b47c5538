/*
 * Paints the form page in the page buffer: an optional window frame, then each field's label and,
 * unless the field is label-only, its value or chosen text. The buffer is written back as it goes,
 * so a field's position, colours and money text stay in it after the draw.
 */
#include "billing/frame/form_drawing.h"

#include "common/box_drawing.h"
#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/records/menu_page.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {

void DrawForm(BillingState& state) {
  common::MenuPage& page = state.page_buffer;
  platform::Screen& screen = state.screen;
  if (page.draw_window != 0) {
    common::DrawBox(screen, page.window_top, page.window_left, page.window_bottom,
                    page.window_right, page.window_fg, page.window_bg);
  }
  for (int k = 1; k <= page.field_count; ++k) {
    common::FormField& field = page.field(k);
    const bool page_colours = field.use_page_colours != 0;
    screen.Color(page_colours ? page.label_fg : field.label_fg,
                 page_colours ? page.label_bg : field.label_bg);
    const std::string label = common::TrimText(field.label);
    screen.Locate(field.label_row, field.label_col);
    screen.Print(label);
    // A label-only field stops here, so its value is never printed and its value_row is left at 0.
    if (common::IsLabelOnly(field)) continue;

    // A zero value_row means the value follows the trimmed label after one blank: "Name" at column
    // 5 puts the value at 5 + 4 + 1 = 10.
    if (field.value_row == 0) {
      field.value_row = field.label_row;
      field.value_col = static_cast<int16_t>(field.label_col + static_cast<int>(label.size()) + 1);
    }
    // All six colours are copied into the field, so the buffer carries the page's colours, edit
    // colours included.
    if (page_colours) {
      field.value_fg = page.value_fg;
      field.value_bg = page.value_bg;
      field.edit_fg = page.edit_fg;
      field.edit_bg = page.edit_bg;
      field.label_fg = page.label_fg;
      field.label_bg = page.label_bg;
    }
    screen.Color(field.value_fg, field.value_bg);
    screen.Locate(field.value_row, field.value_col);
    if (common::IsFreeField(field)) {
      // The money value is rewritten in the buffer as an 80-character text: "7.5" becomes "7.50"
      // and an empty value becomes "0.00", as the test shows.
      if (field.value_kind == common::kMoneyValue) {
        float amount = common::ToSingle(common::NumericValue(common::TrimText(field.value)));
        field.value = common::FixedText(common::FormMoneyText(amount), 80);
      }
      screen.Print(common::TrimText(field.value));
    } else {
      screen.Print(common::ChoiceText(field, field.choice));
    }
  }
}

}  // namespace billing
