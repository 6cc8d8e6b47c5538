// The tracker's command line. Keywords are whole words of the upper-cased line, so that a path
// never holds one: DATA:/home/scanner names a directory and asks for no scan. The values after
// them (paths, the tag to delete) keep the case they were typed in, because Linux paths have
// case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tracker {

struct TrackerCommandLine {
  std::string typed;  // the words joined by blanks, leading blanks removed
  std::string upper;  // the same with a to z upper-cased, position for position
};

TrackerCommandLine CommandLineFromArguments(const std::vector<std::string>& arguments);

// A word that is exactly "/?", "/H", "-?", "-H" or "--help" (either case); a path such as
// /home/fido is no help request.
bool IsHelpRequest(const TrackerCommandLine& command_line);

// Whether keyword stands as a word of its own. A keyword that takes a value ("DATA:", "SCAN:",
// "DELETE:") begins its word, the value following it; "SCAN" also stands for "SCAN:" and its
// path. The word after a bare "DATA:" or "SCAN:" is that keyword's path, never a keyword.
bool HasKeyword(const TrackerCommandLine& command_line, std::string_view keyword);

// The path after the first keyword word ("DATA:", "SCAN:"): trimmed and cut before its first
// blank; empty when the keyword is absent or nothing follows it.
std::string PathAfterKeyword(const TrackerCommandLine& command_line, std::string_view keyword);

// All the rest of the line after the first "DELETE:" word, trimmed; no value without the
// keyword.
std::optional<std::string> DeleteTag(const TrackerCommandLine& command_line);

// The directory of AREASUM.DAT, ready for a file name: the DATA: path with a trailing "\"
// added when it has none; else the value of TALLYMAN (unset: nullptr) with "\" always added;
// else empty, the current directory.
std::string TrafficDataDirectory(const TrackerCommandLine& command_line, const char* tallyman);

// The directory of the packets, ready for "*.PKT": the SCAN: path with "\" always added, or
// empty for the current directory.
std::string PacketDirectory(const TrackerCommandLine& command_line);

// Where the error line is logged: the directory TALLYMAN names, whatever DATA: says. Without
// TALLYMAN the log goes to the current directory (the root directory of a Linux machine is no
// place for it).
std::string TrackerLogDirectory(const char* tallyman);

}  // namespace tracker
