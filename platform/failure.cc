/*
 * Maps errno values to the program's failure codes and throws Failure carrying that code and a
 * message of the form "operation path: reason".
 */
#include "platform/failure.h"

#include <cerrno>
#include <cstring>

namespace platform {

Failure::Failure(int code, const std::string& detail) : std::runtime_error(detail), code_(code) {}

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
      // Any other errno, ELOOP or EEXIST for instance, becomes kPathFileAccessError.
      return kPathFileAccessError;
  }
}

void ThrowErrnoFailure(int error_number, const std::string& operation,
                       const std::string& host_path) {
  // ENOENT for "open" of "/d/X.DAT" gives kFileNotFound with "open /d/X.DAT: " followed by
  // strerror's text.
  throw Failure(FailureCodeFromErrno(error_number),
                operation + " " + host_path + ": " + std::strerror(error_number));
}

}  // namespace platform
