/*
 * Builds Failure values and turns errno numbers into the failure codes the screens show.
 * ThrowErrnoFailure maps the number, then on ENOENT checks whether the parent directory is what is
 * missing.
 */
#include "platform/files/failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

Failure::Failure(int code, const std::string& detail, std::string path, std::string remark)
    : std::runtime_error(detail), code_(code), path_(std::move(path)), remark_(std::move(remark)) {}

std::string Failure::Subject() const {
  if (remark_.empty()) return path_;
  if (path_.empty()) return remark_;
  return path_ + ": " + remark_;
}

int FailureCodeFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EIO:
      return kDeviceIoError;
    case ENOMEM:
      return kOutOfMemory;
    default:
      return kPathFileAccessError;
  }
}

void ThrowErrnoFailure(int error_number, const std::string& operation,
                       const std::string& host_path) {
  int code = FailureCodeFromErrno(error_number);
  std::string path = host_path;
  // A missing directory on the way is "Path Not Found", as DOS told it, not a missing file; the
  // directory is what the operator has to look at.
  if (error_number == ENOENT) {
    size_t slash = host_path.rfind('/');
    // slash > 0 leaves out a file directly under the root. For example, "/data/NODES/X.DAT" with
    // /data/NODES missing throws kPathNotFound with path "/data/NODES/".
    if (slash != std::string::npos && slash > 0) {
      struct stat info;
      if (stat(host_path.substr(0, slash).c_str(), &info) != 0) {
        code = kPathNotFound;
        path = host_path.substr(0, slash + 1);
      }
    }
  }
  // The detail always names the whole file and the text of the original errno, even when the code
  // was changed to kPathNotFound.
  throw Failure(code, operation + " " + host_path + ": " + std::strerror(error_number), path);
}

}  // namespace platform
