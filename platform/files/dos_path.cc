#include "platform/files/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/files/failure.h"
#include "platform/files/file_faults.h"

namespace platform {

namespace {

bool EqualsCaseBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

bool PathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of directory that equals name case-blind, or name itself when none does.
std::string ResolveComponent(const std::string& directory, const std::string& name) {
  std::string exact = directory + name;
  if (PathExists(exact)) return name;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return name;
  std::string found = name;
  std::vector<std::string> candidates;
  while (dirent* entry = readdir(dir)) {
    if (EqualsCaseBlind(entry->d_name, name)) candidates.emplace_back(entry->d_name);
  }
  closedir(dir);
  // More than one spelling can exist on Linux; take the first in name order so the choice
  // never depends on the directory's internal order.
  if (!candidates.empty()) found = *std::min_element(candidates.begin(), candidates.end());
  return found;
}

std::string Slashed(std::string_view dos_name) {
  std::string name(dos_name);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    name.erase(0, 2);
  }
  return name;
}

// The "C" locale's toupper, without a call per character: a directory of thousands of packets
// is matched name by name.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchFrom(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The directory entry's own type says "regular file" on most file systems; a link, and an entry
// of a file system that gives no type, is looked at through stat, which follows links.
bool IsRegularFile(const std::string& host_directory, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info;
  const std::string full = host_directory + "/" + entry.d_name;
  return stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string HostPath(std::string_view dos_name) {
  std::string name = Slashed(dos_name);
  // Most names exist as given, or are new files in a directory that does: one or two stat calls
  // instead of a search of every component. Files are opened per operation, so this is hot.
  if (PathExists(name)) return name;
  size_t last_slash = name.rfind('/');
  std::string parent = last_slash == std::string::npos ? "." : name.substr(0, last_slash + 1);
  std::string last = last_slash == std::string::npos ? name : name.substr(last_slash + 1);
  if (!last.empty() && last != "." && last != ".." && PathExists(parent)) {
    return (last_slash == std::string::npos ? std::string() : parent) +
           ResolveComponent(last_slash == std::string::npos ? std::string() : parent, last);
  }
  std::string resolved;
  size_t start = 0;
  if (!name.empty() && name[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string component =
        name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!component.empty() && component != "." && component != "..") {
      resolved += ResolveComponent(resolved, component);
    } else {
      resolved += component;
    }
    if (slash == std::string::npos) break;
    resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

std::string DosDirectoryPart(std::string_view dos_name) {
  size_t last = dos_name.find_last_of("\\/");
  if (last == std::string_view::npos) {
    if (dos_name.size() >= 2 && dos_name[1] == ':') return std::string(dos_name.substr(0, 2));
    return {};
  }
  return std::string(dos_name.substr(0, last + 1));
}

bool MatchesWildcard(std::string_view pattern, std::string_view file_name) {
  if (MatchFrom(pattern, file_name)) return true;
  // DOS: "NAME.*" finds NAME without an extension as well.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      file_name.find('.') == std::string_view::npos) {
    return MatchFrom(pattern.substr(0, pattern.size() - 2), file_name);
  }
  return false;
}

std::vector<std::string> FindMatchingFiles(std::string_view dos_pattern) {
  std::string directory = DosDirectoryPart(dos_pattern);
  std::string_view pattern = dos_pattern.substr(directory.size());
  std::string host_directory = directory.empty() ? "." : HostPath(directory);
  std::vector<std::string> names;
  DIR* dir = opendir(host_directory.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !MatchesWildcard(pattern, name)) continue;
    if (IsRegularFile(host_directory, *entry)) names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(std::string_view dos_name) {
  struct stat info;
  return stat(HostPath(dos_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(std::string_view dos_name) {
  struct stat info;
  std::string path = HostPath(dos_name);
  if (path.empty()) path = ".";
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int64_t FileLength(std::string_view dos_name) {
  struct stat info;
  if (stat(HostPath(dos_name).c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

void DeleteFileIfPresent(std::string_view dos_name) {
  std::string path = HostPath(dos_name);
  if ((FileFaultFailsCall(FileOperation::kDelete, path) || unlink(path.c_str()) != 0) &&
      errno != ENOENT) {
    ThrowErrnoFailure(errno, "delete", path);
  }
}

void RenameFile(std::string_view from_dos_name, std::string_view to_dos_name) {
  std::string from = HostPath(from_dos_name);
  std::string to = HostPath(to_dos_name);
  if (FileFaultFailsCall(FileOperation::kRename, from) || rename(from.c_str(), to.c_str()) != 0) {
    ThrowErrnoFailure(errno, "rename", from);
  }
}

bool RenameFileIfFree(std::string_view from_dos_name, std::string_view to_dos_name) {
  std::string from = HostPath(from_dos_name);
  std::string to = HostPath(to_dos_name);
  if (!FileFaultFailsCall(FileOperation::kRename, from)) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    // A file system without the flag: a second link, which is refused just the same when the
    // name is taken, and the old name removed. A stop in between leaves both names of one file.
    if (errno == EINVAL || errno == ENOSYS) {
      if (link(from.c_str(), to.c_str()) == 0) {
        if (unlink(from.c_str()) == 0) return true;
      }
    }
  }
  if (errno == EEXIST) return false;
  ThrowErrnoFailure(errno, "rename", from);
}

}  // namespace platform
