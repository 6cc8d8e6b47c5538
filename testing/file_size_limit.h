// A real short write for tests: while the limit lives, the process cannot make a file longer
// than the given size. A write across it stores the bytes up to the limit and reports them; the
// next write fails with EFBIG. The signal that would end the process is ignored meanwhile.
#pragma once

#include <sys/resource.h>

#include <cstdint>

namespace testing_support {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(int64_t max_bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace testing_support
