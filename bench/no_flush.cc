// Preloaded by bench/compile_and_scan.sh to time a compilation without its flushes to disk,
// beside the same compilation with them: fsync, fdatasync and sync_file_range return at once,
// and the kernel's background flushes are refused at their setup (io_setup), so that the
// program flushes through fdatasync, which does nothing here.
//   LD_PRELOAD=build/release/bench/libno_flush.so tallyman NODELIST ...
#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>

extern "C" {

int fsync(int) { return 0; }
int fdatasync(int) { return 0; }
int sync_file_range(int, off64_t, off64_t, unsigned int) { return 0; }

long syscall(long number, ...) {
  if (number == SYS_io_setup) {
    errno = ENOSYS;
    return -1;
  }
  // The calls this stands in the way of pass six arguments at most, in registers.
  va_list list;
  va_start(list, number);
  long arguments[6];
  for (long& argument : arguments) argument = va_arg(list, long);
  va_end(list);
  using Syscall = long (*)(long, ...);
  static const auto real = reinterpret_cast<Syscall>(dlsym(RTLD_NEXT, "syscall"));
  return real(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
              arguments[5]);
}

}  // extern "C"
