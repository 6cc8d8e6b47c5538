// The fields of a nodelist line (FTS-0005) that the compiler reads as numbers: a line is a
// keyword, a comma, the number field, a comma, and further fields.
#pragma once

#include <optional>
#include <string_view>

namespace billing {

// The number field: the text between the first and the second comma (to the end of the line
// when there is no second one); empty when the line has no comma.
std::string_view NumberField(std::string_view line);

// A number field that is a whole number from lowest to highest: digits only, blanks around
// them allowed. Anything else ("NaN", "inf", "0x10", "16abc", "25.5", an empty field) is none,
// never the number its leading characters spell.
std::optional<int> WholeNumber(std::string_view field, int lowest, int highest);

}  // namespace billing
