// Fitting texts into the fixed columns of report lines.
#pragma once

#include <string>
#include <string_view>

namespace reports {

// Left-aligned in width columns: blank-padded, or cut to width.
std::string FitLeft(std::string_view text, size_t width);

// Right-aligned in width columns, blank-padded on the left. A text too wide for its field is
// written whole with "%" before it, as the system's number pictures mark an overflow: cutting
// it would drop the sign and the dollar sign of an amount, or the leading digits of a count.
std::string FitRight(std::string_view text, size_t width);

}  // namespace reports
