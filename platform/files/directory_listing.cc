/*
 * Reads a directory's entries once in the constructor and then answers name lookups from memory.
 * Spelling prefers the exact name, then the case-blind match kept in spellings_. PathToOpen and
 * DeleteIfPresent keep names_ and spellings_ in step as names are added or removed, so no lookup
 * goes back to disk.
 */
#include "platform/files/directory_listing.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"

namespace platform {

namespace {

// Each byte goes to toupper as an unsigned char, so bytes above 127 never reach it as negative
// values.
std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

DirectoryListing::DirectoryListing(std::string_view dos_directory) {
  if (!dos_directory.empty()) {
    host_directory_ = HostPath(dos_directory);
    if (!host_directory_.empty() && host_directory_.back() != '/') host_directory_ += '/';
  }
  DIR* dir = opendir(host_directory_.empty() ? "." : host_directory_.c_str());
  if (dir == nullptr) ThrowErrnoFailure(errno, "list", host_directory_);
  while (dirent* entry = readdir(dir)) {
    names_.insert(entry->d_name);
    // Of two spellings the smaller string wins whatever order readdir gives: of "n4f1a.Ref" and
    // "n4f1a.ref", 'R' sorts before 'r', so "n4f1a.Ref" is kept.
    auto [at, added] = spellings_.try_emplace(UpperName(entry->d_name), entry->d_name);
    if (!added && at->second > entry->d_name) at->second = entry->d_name;
  }
  closedir(dir);
}

std::optional<std::string> DirectoryListing::Spelling(std::string_view name) const {
  std::string exact(name);
  if (names_.contains(exact)) return exact;
  const auto at = spellings_.find(UpperName(name));
  if (at == spellings_.end()) return std::nullopt;
  return at->second;
}

std::string DirectoryListing::PathToOpen(std::string_view name) {
  std::optional<std::string> spelling = Spelling(name);
  if (!spelling) {
    // A name unknown to the listing is recorded as given, so a later lookup in any case, such as
    // "n4f1a.nlr" after "N4F1A.NLR", finds this spelling.
    spelling.emplace(name);
    names_.insert(*spelling);
    spellings_.emplace(UpperName(name), *spelling);
  }
  return host_directory_ + *spelling;
}

void DirectoryListing::DeleteIfPresent(std::string_view name) {
  const std::optional<std::string> spelling = Spelling(name);
  if (!spelling) return;
  const std::string path = host_directory_ + *spelling;
  if ((FileFaultFailsCall(FileOperation::kDelete, path) || unlink(path.c_str()) != 0) &&
      errno != ENOENT) {
    ThrowErrnoFailure(errno, "delete", path);
  }
  names_.erase(*spelling);
  // Another spelling of the name, when there is one, stands for it from here on.
  const std::string upper = UpperName(name);
  spellings_.erase(upper);
  for (const std::string& other : names_) {
    if (UpperName(other) != upper) continue;
    auto [at, added] = spellings_.try_emplace(upper, other);
    if (!added && at->second > other) at->second = other;
  }
}

}  // namespace platform
