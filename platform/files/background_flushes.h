// Flushes to disk that run while the program goes on. A program that must flush the files of one
// group after another (a compilation flushes each net's files when the net is done) starts each
// flush and waits for it only where it must know the data is on disk: the disk then works on
// several flushes at once and beside the program, where one fdatasync after another would stop
// the program for every one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/record_file.h"

namespace platform {

// One serves a whole run: the kernel's context is set up at the first flush, and setting one up
// and tearing it down again costs tens of milliseconds, far more than a small net's flushes.
class BackgroundFlushes {
 public:
  BackgroundFlushes() = default;
  // Waits for the flushes still running (the kernel holds their files); their results are
  // dropped, as nobody waited for them.
  ~BackgroundFlushes();
  BackgroundFlushes(const BackgroundFlushes&) = delete;
  BackgroundFlushes& operator=(const BackgroundFlushes&) = delete;

  // Starts flushing what was written to the file so far, its data and its length, as
  // fdatasync flushes them; the flush holds a descriptor of its own, so the file may be closed
  // meanwhile. Where the system cannot flush in the background the flush is made here and now.
  // It is one operation of the file fault seam: a planned failure throws the Failure here.
  // Returns the flush's ticket.
  int64_t Start(const FileDescriptor& file, const std::string& host_path);
  int64_t Start(const RecordFile& file) { return Start(file.descriptor(), file.host_path()); }

  // Waits until the flush of ticket has ended, and throws the Failure of one that failed. Each
  // ticket is waited for once. The end of a flush is one more operation of the file fault seam.
  void Wait(int64_t ticket);

  // Nobody will wait for the flush of ticket (its work failed before): it goes on, and its end
  // is dropped. A ticket waited for or abandoned already is no concern.
  void Abandon(int64_t ticket) { flushes_.erase(ticket); }

  // The flushes started and neither waited for nor abandoned.
  size_t held() const { return flushes_.size(); }

 private:
  struct Flush {
    FileDescriptor file;
    std::string host_path;
    bool ended = false;
    int error_number = 0;
  };

  // Takes the flushes that ended from the kernel: at least one when wait_for_one.
  void Reap(bool wait_for_one);

  // The kernel's context of the flushes in the background, set up at the first flush; 0 when it
  // gives none, and then each flush is made at its start.
  uint64_t context_ = 0;
  bool context_asked_ = false;
  int64_t next_ticket_ = 1;
  int64_t running_ = 0;               // submitted to the kernel, not reaped yet
  std::map<int64_t, Flush> flushes_;  // started and not waited for, by ticket
};

}  // namespace platform
