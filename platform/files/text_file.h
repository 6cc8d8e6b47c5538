// Text files of the system: read with CR LF or LF line ends up to a ^Z byte; written with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/file_descriptor.h"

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

// A file held open for appending while one operation adds many entries to it (a compilation of
// a whole network logs a line per net): one open instead of one per entry. Each entry is
// appended as AppendBytes appends it, with one write, a torn one cut back off.
class AppendFile {
 public:
  // Opens (creating) the file at the first Append.
  explicit AppendFile(std::string dos_name) : dos_name_(std::move(dos_name)) {}
  void Append(std::string_view bytes);
  // line + CR LF; a last line the file was left with without its line end is closed first, as
  // AppendTextLine closes it.
  void AppendLine(std::string_view line);
  // Closes the file, reporting what a file system reports only there; the destructor closes it
  // without a word.
  void Close();

 private:
  void Open();

  std::string dos_name_;
  std::string host_path_;
  FileDescriptor file_;
};

// The lines joined, each with CR LF.
std::string JoinCrLfLines(const std::vector<std::string>& lines);

}  // namespace platform
