#include "platform/files/background_flushes.h"

#include <fcntl.h>
#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/files/failure.h"
#include "platform/files/file_faults.h"

namespace platform {

namespace {

// Flushes the kernel holds at once: more than a compilation keeps running.
constexpr int64_t kCapacity = 256;

int DataSync(int fd) {
  int result;
  do {
    result = fdatasync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

BackgroundFlushes::~BackgroundFlushes() {
  // Blocks until the kernel has ended every flush it still runs.
  if (context_ != 0) syscall(SYS_io_destroy, static_cast<aio_context_t>(context_));
}

int64_t BackgroundFlushes::Start(const FileDescriptor& file, const std::string& host_path) {
  if (FileFaultFailsCall(FileOperation::kSync, host_path)) {
    ThrowErrnoFailure(errno, "flush", host_path);
  }
  const int64_t ticket = next_ticket_++;
  Flush& flush = flushes_[ticket];
  flush.host_path = host_path;
  flush.file = FileDescriptor(fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
  if (!flush.file.is_open()) {
    // Without a descriptor of its own the flush waits for nobody.
    flush.error_number = DataSync(file.get());
    flush.ended = true;
    return ticket;
  }
  if (!context_asked_) {
    context_asked_ = true;
    aio_context_t context = 0;
    if (syscall(SYS_io_setup, kCapacity, &context) == 0) context_ = context;
  }
  if (context_ != 0) {
    if (running_ >= kCapacity) Reap(true);
    iocb request{};
    request.aio_data = static_cast<uint64_t>(ticket);
    request.aio_lio_opcode = IOCB_CMD_FDSYNC;
    request.aio_fildes = static_cast<uint32_t>(flush.file.get());
    iocb* requests[] = {&request};
    for (;;) {
      if (syscall(SYS_io_submit, static_cast<aio_context_t>(context_), 1, requests) == 1) {
        ++running_;
        return ticket;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN && running_ > 0) {
        Reap(true);
        continue;
      }
      break;
    }
    // A file system that cannot flush in the background is flushed at once.
  }
  flush.error_number = DataSync(flush.file.get());
  flush.ended = true;
  flush.file = FileDescriptor();
  return ticket;
}

void BackgroundFlushes::Reap(bool wait_for_one) {
  std::array<io_event, 64> events{};
  timespec no_wait{};
  long reaped;
  do {
    reaped =
        syscall(SYS_io_getevents, static_cast<aio_context_t>(context_), wait_for_one ? 1 : 0,
                static_cast<long>(events.size()), events.data(), wait_for_one ? nullptr : &no_wait);
  } while (reaped < 0 && errno == EINTR);
  if (reaped < 0) ThrowErrnoFailure(errno, "flush", "");
  for (long i = 0; i < reaped; ++i) {
    const auto at = flushes_.find(static_cast<int64_t>(events[static_cast<size_t>(i)].data));
    --running_;
    if (at == flushes_.end()) continue;
    const int64_t result = events[static_cast<size_t>(i)].res;
    at->second.error_number = result < 0 ? static_cast<int>(-result) : 0;
    at->second.ended = true;
    at->second.file = FileDescriptor();
  }
}

void BackgroundFlushes::Wait(int64_t ticket) {
  const auto at = flushes_.find(ticket);
  if (at == flushes_.end()) return;
  const std::string host_path = at->second.host_path;
  // However the wait ends, the ticket is spent.
  struct Spend {
    std::map<int64_t, Flush>& flushes;
    std::map<int64_t, Flush>::iterator at;
    ~Spend() { flushes.erase(at); }
  } spend{flushes_, at};
  // A flush the seam fails or stops ends as a failure of the disk would end it, or as a crash
  // while the program waits; how the kernel ends it is then nobody's concern.
  if (FileFaultFailsCall(FileOperation::kSync, host_path)) {
    ThrowErrnoFailure(errno, "flush", host_path);
  }
  while (!at->second.ended) Reap(true);
  if (at->second.error_number != 0) {
    ThrowErrnoFailure(at->second.error_number, "flush", host_path);
  }
}

}  // namespace platform
