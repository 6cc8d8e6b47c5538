// Code page 437, the character set of the screen and of the system's files, to Unicode and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every byte has a glyph, control bytes too (1 is a smiling face, 27 an arrow), so no byte of a
// nodelist or a packet can reach a terminal as a control character. Byte 0 alone maps to U+0000,
// which keeps the two directions exact; whatever shows a byte uses GlyphFromCp437 instead.
char32_t UnicodeFromCp437(uint8_t byte);
std::optional<uint8_t> Cp437FromUnicode(char32_t code_point);

// The code point to show for a byte: UnicodeFromCp437, except that byte 0 shows as a blank, as
// it did on the PC.
char32_t GlyphFromCp437(uint8_t byte);

// UTF-8 text of code page 437 bytes, each shown by its glyph.
std::string Utf8FromCp437(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace platform
