// The entries of one directory, read once, for an operation that creates many new files there.
// HostPath searches the whole directory for another spelling of every name that does not exist
// as given; for the hundreds of files a compilation of a whole network creates, those searches
// cost more than writing the files.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace platform {

// True only while no other program creates files in the directory: the operation that holds
// it must be the directory's one writer, as every operation of the system is.
class DirectoryListing {
 public:
  explicit DirectoryListing(std::string_view dos_directory);

  // Creates name in the directory as an empty regular file, with exactly this name, unless an
  // entry has the name in any case already. Opening the name afterwards finds it without a
  // search (or finds the other spelling, as HostPath always did).
  void CreateIfAbsent(std::string_view name);

 private:
  std::string host_directory_;  // with a trailing "/", or empty for the current directory
  std::unordered_set<std::string> upper_names_;
};

}  // namespace platform
