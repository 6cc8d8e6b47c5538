// Text files of the system: read with CR LF or LF line ends up to a ^Z byte; written with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lines of a text: CR LF, LF (and a lone CR before LF) end lines; a ^Z byte ends the text; a last
// line without a line end still counts; no line end gives no empty last line.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// The whole file as bytes; a missing file throws Failure 53.
std::string ReadWholeFile(std::string_view dos_name);
std::vector<std::string> ReadTextLines(std::string_view dos_name);

// Appends line + CR LF with one write, creating the file when it is missing. A last line left
// without its line end (an append cut off by a power cut) gets CR LF before it, in the same write.
void AppendTextLine(std::string_view dos_name, std::string_view line);

// Appends bytes with one write, creating the file when it is missing. A write that stores only a
// part of them (a full disk, a file size limit) is cut back off before the failure is thrown, so
// that a torn record never shifts what later appends write after it.
void AppendBytes(std::string_view dos_name, std::string_view bytes);

// The lines joined, each with CR LF.
std::string JoinCrLfLines(const std::vector<std::string>& lines);

}  // namespace platform
