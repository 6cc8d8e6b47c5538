// The one scrolling list of the billing program: a highlight bar over the lines of SharedList,
// or over a list of lines of any length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"

namespace billing {

// Shows SharedList entries 1 to count in a window of page_lines + 1 rows from (top_row, column),
// width columns wide, and moves the bar until ENTER, ESC or one of exit_keys (key names and
// characters, matched as a substring of exit_keys after upper-casing the key). Returns the
// highlighted item in every case and leaves the ending key, upper-cased, in state.last_key; the
// caller tells a pick from a cancel by it. ENTER on an empty list picks nothing: it ends with
// "ESC". Entries past the last item up to count + page_lines are emptied so the window's spare
// rows show blank; items above 300 always show blank. The rows stay on screen without the bar.
int PickFromList(BillingState& state, std::string_view exit_keys, int top_row, int count,
                 int column, int width, int page_lines, int start);

// The same over lines: item i is lines[i - 1], and the count is the number of lines, however
// many (a node list of a big net runs past what SharedList holds). Rows past the last line show
// blank; lines are neither changed nor extended.
int PickFromList(BillingState& state, const std::vector<std::string>& lines,
                 std::string_view exit_keys, int top_row, int column, int width, int page_lines,
                 int start);

}  // namespace billing
