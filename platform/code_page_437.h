// Code page 437, the character set of the screen and of the system's files, to Unicode and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every byte has a glyph, control bytes too (1 is a smiling face, 27 an arrow), so no byte of a
// nodelist or a packet can reach a terminal as a control character.
char32_t UnicodeFromCp437(uint8_t byte);
std::optional<uint8_t> Cp437FromUnicode(char32_t code_point);

// UTF-8 text of code page 437 bytes, each shown by its glyph.
std::string Utf8FromCp437(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace platform
