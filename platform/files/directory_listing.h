// The entries of one directory, read once, for an operation that creates many new files there.
// HostPath searches the whole directory for another spelling of every name that does not exist
// as given; for the hundreds of files a compilation of a whole network creates, those searches
// cost more than writing the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// True only while no other program creates files in the directory: the operation that holds
// it must be the directory's one writer, as every operation of the system is.
class DirectoryListing {
 public:
  explicit DirectoryListing(std::string_view dos_directory);

  // The host path under which name is opened, as HostPath finds it: the entry of exactly that
  // name, else the one that has it in another case, else the name as given, which the caller
  // then creates; the listing counts it as present from here on. Nothing on disk is looked at.
  std::string PathToOpen(std::string_view name);

  // Removes the file the name stands for (in any case), when the listing has it.
  void DeleteIfPresent(std::string_view name);

 private:
  // The entry that name stands for, as HostPath chooses it; none when the listing has no
  // spelling of it.
  std::optional<std::string> Spelling(std::string_view name) const;

  std::string host_directory_;  // with a trailing "/", or empty for the current directory
  std::unordered_set<std::string> names_;
  // Upper-case name -> the spelling on disk; of several spellings the first in name order.
  std::unordered_map<std::string, std::string> spellings_;
};

}  // namespace platform
