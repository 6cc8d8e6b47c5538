// The fixed parts of every screen: title header, status line, and the title screen at start.
#pragma once

#include <cstddef>
#include <string_view>

#include "billing/frame/billing_state.h"

namespace billing {

// The program's name, version and date, as the banner, header and title screen show them.
inline constexpr char kProgramName[] = "TALLYMAN";
inline constexpr char kProgramVersion[] = "2.10";
inline constexpr char kProgramDate[] = "07-Mar-93";

// The column that centres a text of length characters on the screen: 40 - length / 2, a half
// going to the even column (length 31 gives 24, 5 gives 38, 7 gives 36). A text too long for the
// rule starts at column 1.
int CentredColumn(size_t length);

void DrawTitleHeader(BillingState& state);
// Blanks the screen in 7 on 1 and draws the title header: where every full screen starts.
void ClearWithTitleHeader(BillingState& state);
void ShowDefaultNet(BillingState& state);
// Writes text centred on row 25 in 15 on 3 and leaves those colours set.
void ShowStatusLine(BillingState& state, std::string_view text);
// What a step just did ("Payment ... posted"), centred on row 24 above the status line in 15 on
// 1, on the row blanked first in 7 on 1: a form emptied for the next entry does not leave the
// operator guessing whether the last one took.
void ShowDoneLine(BillingState& state, std::string_view text);
// The title screen; returns after one key.
void ShowTitleScreen(BillingState& state);

}  // namespace billing
