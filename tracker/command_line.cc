/*
 * Builds the tracker's command line from its arguments and answers keyword queries against it.
 * CommandLineFromArguments joins the words, trims leading blanks and keeps an upper-cased copy.
 * Every search scans the upper copy word by word on single blanks, then cuts the value from the
 * typed copy at the same offset, so paths keep their case. FindKeyword underlies HasKeyword,
 * PathAfterKeyword and DeleteTag, and the directory functions append "\" so callers can add a file
 * name directly.
 */
#include "tracker/command_line.h"

#include "common/values/value_routines.h"

namespace tracker {

TrackerCommandLine CommandLineFromArguments(const std::vector<std::string>& arguments) {
  TrackerCommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // An empty argument still adds a blank: {"SCAN:", "", "/in"} gives "SCAN:  /in", and the
    // scanners then see one empty word.
    if (i > 0) line.typed += ' ';
    line.typed += arguments[i];
  }
  size_t first = line.typed.find_first_not_of(' ');
  // An all-blank line leaves npos, and the whole string is erased.
  line.typed.erase(0, first == std::string::npos ? line.typed.size() : first);
  line.upper = common::UpperCase(line.typed);
  return line;
}

bool IsHelpRequest(const TrackerCommandLine& command_line) {
  std::string_view line = command_line.upper;
  size_t start = 0;
  while (start < line.size()) {
    // Splitting is on single blanks, so doubled blanks yield empty words, which never match.
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(start, end - start);
    if (word == "/?" || word == "/H" || word == "-?" || word == "-H" || word == "--HELP") {
      return true;
    }
    start = end + 1;
  }
  return false;
}

namespace {

// A value keyword written alone takes the next word as its path.
bool IsBareValueKeyword(std::string_view word) { return word == "DATA:" || word == "SCAN:"; }

bool WordIsKeyword(std::string_view word, std::string_view keyword) {
  // A value keyword matches as a prefix, so "DATA:" matches "DATA:/srv". A plain keyword must
  // stand alone or be followed by ':', so "SCAN" matches "SCAN" and "SCAN:/in" but not "RESCAN".
  if (keyword.ends_with(':')) return word.starts_with(keyword);
  return word == keyword ||
         (word.starts_with(keyword) && word.size() > keyword.size() && word[keyword.size()] == ':');
}

// Where the first word that is keyword starts in the line, or npos.
size_t FindKeyword(const TrackerCommandLine& command_line, std::string_view keyword) {
  std::string_view line = command_line.upper;
  bool path_follows = false;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(start, end - start);
    if (!word.empty()) {
      // Empty words are skipped above, so they never use up the path slot: in "SCAN:  show",
      // "show" is still the path.
      if (path_follows) {
        path_follows = false;
      } else {
        if (WordIsKeyword(word, keyword)) return start;
        // Only an exact "DATA:" or "SCAN:" sets the flag; "DATA:/srv" carries its own path.
        path_follows = IsBareValueKeyword(word);
      }
    }
    start = end + 1;
  }
  return std::string::npos;
}

// The typed text after the first keyword word; the upper-cased line only tells where it starts.
std::optional<std::string_view> TextAfterKeyword(const TrackerCommandLine& command_line,
                                                 std::string_view keyword) {
  size_t found = FindKeyword(command_line, keyword);
  if (found == std::string::npos) return std::nullopt;
  // The offset found in upper is valid in typed because the two match position for position. For
  // typed "scan:/Fido/in Show" and "SCAN:", this gives "/Fido/in Show".
  return std::string_view(command_line.typed).substr(found + keyword.size());
}

}  // namespace

bool HasKeyword(const TrackerCommandLine& command_line, std::string_view keyword) {
  return FindKeyword(command_line, keyword) != std::string::npos;
}

std::string PathAfterKeyword(const TrackerCommandLine& command_line, std::string_view keyword) {
  std::optional<std::string_view> after = TextAfterKeyword(command_line, keyword);
  if (!after) return {};
  // Trimming first lets a bare keyword reach the path in the next word: "  /in" becomes "/in". The
  // cut below then drops later words, so "/in SHOW" becomes "/in".
  std::string path = common::TrimBlanks(*after);
  size_t blank = path.find(' ');
  if (blank != std::string::npos) path.erase(blank);
  return path;
}

std::optional<std::string> DeleteTag(const TrackerCommandLine& command_line) {
  std::optional<std::string_view> after = TextAfterKeyword(command_line, "DELETE:");
  if (!after) return std::nullopt;
  // Later words stay in the tag: "DELETE:BOATS SCAN" gives "BOATS SCAN".
  return common::TrimBlanks(*after);
}

std::string TrafficDataDirectory(const TrackerCommandLine& command_line, const char* tallyman) {
  std::string path = PathAfterKeyword(command_line, "DATA:");
  // An empty DATA: path falls through to TALLYMAN, whose value gets "\" added even when it already
  // ends with one.
  if (!path.empty()) return common::AddTrailingBackslash(path);
  if (tallyman != nullptr && *tallyman != '\0') return std::string(tallyman) + "\\";
  return {};
}

std::string PacketDirectory(const TrackerCommandLine& command_line) {
  std::string path = PathAfterKeyword(command_line, "SCAN:");
  if (path.empty()) return {};
  return path + "\\";
}

std::string TrackerLogDirectory(const char* tallyman) {
  if (tallyman == nullptr || *tallyman == '\0') return {};
  return std::string(tallyman) + "\\";
}

}  // namespace tracker
