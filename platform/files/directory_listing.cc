#include "platform/files/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_faults.h"

namespace platform {

namespace {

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
  while (dirent* entry = readdir(dir)) upper_names_.insert(UpperName(entry->d_name));
  closedir(dir);
}

void DirectoryListing::CreateIfAbsent(std::string_view name) {
  if (!upper_names_.insert(UpperName(name)).second) return;
  const std::string path = host_directory_ + std::string(name);
  FileDescriptor file;
  if (!FileFaultFailsCall(FileOperation::kCreate, path)) {
    file = FileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  }
  if (!file.is_open()) ThrowErrnoFailure(errno, "create", path);
}

}  // namespace platform
