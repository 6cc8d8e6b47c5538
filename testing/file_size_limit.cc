/*
 * While the object lives, lowers the process's soft file size limit and ignores SIGXFSZ;
 * destruction puts back the old limit and handler.
 */
#include "testing/file_size_limit.h"

#include <csignal>

namespace testing_support {

ScopedFileSizeLimit::ScopedFileSizeLimit(int64_t max_bytes) {
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &old_limit_);
  rlimit limit = old_limit_;
  limit.rlim_cur = static_cast<rlim_t>(max_bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_limit_);
  std::signal(SIGXFSZ, old_handler_);
}

}  // namespace testing_support
