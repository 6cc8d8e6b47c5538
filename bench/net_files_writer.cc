// The yardstick of the compilation's flushes to disk: writes the files of a compiled data
// directory again, as a minimal program would, each net's files (those of one name before the
// dot: N<key>.NOD, .IDX, .REF, .NLR) made, written in blocks of 64 KB and then flushed by
// fdatasync in the background, at most 16 nets waiting, as the compilation flushes them. It
// parses nothing and checks nothing, so its time is what the same files with the same flushes
// cost on this disk at the least; with --no-flush, what they cost without the flushes.
//   net_files_writer [--no-flush] COMPILED_DATA_DIR EMPTY_DIR
#include <dirent.h>
#include <fcntl.h>
#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kNetsWaiting = 16;
constexpr size_t kBlockBytes = 64 * 1024;

// The regular files of directory by the name before their first dot, in name order.
std::map<std::string, std::vector<std::string>> FilesByNet(const std::string& directory) {
  std::map<std::string, std::vector<std::string>> nets;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return nets;
  while (dirent* entry = readdir(listing)) {
    if (entry->d_type != DT_REG) continue;
    const std::string name = entry->d_name;
    nets[name.substr(0, name.find('.'))].push_back(name);
  }
  closedir(listing);
  return nets;
}

// Copies from into a new file at to; returns its descriptor, open, or -1.
int CopyInto(const std::string& from, const std::string& to) {
  static std::array<char, kBlockBytes> block;
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(to.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    return -1;
  }
  ssize_t got;
  while ((got = read(in, block.data(), block.size())) > 0) {
    if (write(out, block.data(), static_cast<size_t>(got)) != got) break;
  }
  close(in);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool flush = !(argc == 4 && std::strcmp(argv[1], "--no-flush") == 0);
  if (argc != (flush ? 3 : 4)) {
    std::fprintf(stderr, "usage: %s [--no-flush] COMPILED_DATA_DIR EMPTY_DIR\n", argv[0]);
    return 2;
  }
  const std::string from = std::string(argv[argc - 2]) + "/";
  const std::string to = std::string(argv[argc - 1]) + "/";
  aio_context_t context = 0;
  if (flush && syscall(SYS_io_setup, 1024, &context) != 0) {
    std::perror("io_setup");
    return 1;
  }
  // The flushes in the background of each net not yet reaped, oldest first. Any flush that ends
  // counts for the oldest net: the yardstick keeps as many waiting, not their order.
  std::vector<long> waiting;
  auto reap_until = [&](size_t nets_left) {
    while (waiting.size() > nets_left) {
      std::array<io_event, 64> events{};
      for (long left = waiting.front(); left > 0;) {
        const long got =
            syscall(SYS_io_getevents, context, 1,
                    std::min<long>(left, static_cast<long>(events.size())), events.data(), nullptr);
        if (got <= 0) return;
        left -= got;
      }
      waiting.erase(waiting.begin());
    }
  };
  for (const auto& [net, names] : FilesByNet(from)) {
    std::vector<int> files;
    for (const std::string& name : names) {
      const int file = CopyInto(from + name, to + name);
      if (file < 0) {
        std::perror((to + name).c_str());
        return 1;
      }
      files.push_back(file);
    }
    if (flush) {
      long submitted = 0;
      for (const int file : files) {
        iocb request{};
        request.aio_lio_opcode = IOCB_CMD_FDSYNC;
        request.aio_fildes = static_cast<uint32_t>(file);
        iocb* requests[] = {&request};
        if (syscall(SYS_io_submit, context, 1, requests) == 1) {
          ++submitted;
        } else {
          fdatasync(file);
        }
      }
      waiting.push_back(submitted);
      reap_until(kNetsWaiting);
    }
    for (const int file : files) close(file);
  }
  reap_until(0);
  if (flush) syscall(SYS_io_destroy, context);
  return 0;
}
