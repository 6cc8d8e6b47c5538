// Test helpers: a fresh temporary data directory, and the folder of real FidoNet data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A directory under the system's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }  // no trailing "/"
  // The path with a trailing "/", the form a data directory prefix takes.
  std::string prefix() const { return path_ + "/"; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  int64_t Size(std::string_view name) const;
  // The temporaries of a write-then-rename ("<name>.new~" and more) left in the directory and
  // its subdirectories, as paths relative to it.
  std::vector<std::string> LeftTemporaries() const;

 private:
  std::string path_;
};

// The real nodelists and packets; empty when the folder is absent (tests then skip).
std::string SharedDataDir();
// The source tree, for testdata folders.
std::string SourceDir();

// How many descriptors this process has open: a test compares the count before and after.
int OpenDescriptorCount();

std::string ReadFileBytes(const std::string& host_path);
void WriteFileBytes(const std::string& host_path, std::string_view bytes);

}  // namespace testing_support
