// The yardstick of the tracker's packet scan: opens and reads every *.PKT file of a directory,
// as a minimal C program would, and does nothing with the bytes but count them.
//   packet_reader DIRECTORY
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  static char buffer[256 * 1024];
  DIR* directory = opendir(argv[1]);
  if (directory == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  long long total = 0;
  while (dirent* entry = readdir(directory)) {
    const size_t length = std::strlen(entry->d_name);
    if (length < 4 || strcasecmp(entry->d_name + length - 4, ".PKT") != 0) continue;
    const std::string path = std::string(argv[1]) + "/" + entry->d_name;
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0) continue;
    ssize_t got;
    while ((got = read(file, buffer, sizeof buffer)) > 0) total += got;
    close(file);
  }
  closedir(directory);
  std::printf("%lld\n", total);
  return 0;
}
