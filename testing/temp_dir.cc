/*
 * Test file helpers: TempDir makes a unique directory under the system temporary folder with
 * mkdtemp and, when destroyed, removes it and everything in it. Its file methods resolve names
 * against that directory. The free functions read and write whole files as bytes, count this
 * process's open descriptors and give built-in source and shared-data paths.
 */
#include "testing/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tallyman-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the string then holds the created path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  WriteFileBytes(File(name), bytes);
}

std::string TempDir::Read(std::string_view name) const { return ReadFileBytes(File(name)); }

bool TempDir::Exists(std::string_view name) const { return fs::exists(File(name)); }

int64_t TempDir::Size(std::string_view name) const {
  std::error_code error;
  auto size = fs::file_size(File(name), error);
  // A missing file gives -1 instead of an exception.
  return error ? -1 : static_cast<int64_t>(size);
}

std::vector<std::string> TempDir::LeftTemporaries() const {
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    // Matched anywhere in the name, so "<name>.new~1" counts too.
    if (name.find(".new~") != std::string::npos) {
      left.push_back(fs::relative(entry.path(), path_).string());
    }
  }
  return left;
}

int OpenDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry :
       fs::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

std::string SharedDataDir() {
  std::string dir = TALLYMAN_SHARED_DATA;
  // The environment variable overrides the built-in path; either way a path that is not a
  // directory yields an empty string.
  if (const char* env = std::getenv("TALLYMAN_SHARED_DATA")) dir = env;
  return fs::is_directory(dir) ? dir : std::string();
}

std::string SourceDir() { return TALLYMAN_SOURCE_DIR; }

std::string ReadFileBytes(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + host_path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& host_path, std::string_view bytes) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + host_path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
