/*
 * Compares the bytes a test wrote with golden files under SourceDir(), or rewrites those files
 * when UPDATE_GOLDEN=1. ExpectBytesGolden reads one golden file and, on a mismatch, reports
 * FirstDifferingByte. That function finds the first differing byte and shows it either as escaped
 * text lines or as hex. ExpectDirectoryGolden lists both folders with FileNames, checks that their
 * names match, and then compares each written file through ExpectBytesGolden.
 */
#include "testing/golden_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "testing/temp_dir.h"

namespace testing_support {

namespace {

// The bytes as a C string literal would show them, so that a CR or a stray byte can be seen.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // CR gets its own escape so a CR LF line end shows as \r; '\n' would show as \x0A, but LineAt
    // strips it.
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Hex(std::string_view bytes, size_t at) {
  std::string out;
  // At most 16 bytes from at, each followed by a space, as in "02 "; from the end on nothing is
  // printed, and the text says so.
  for (size_t i = at; i < bytes.size() && i < at + 16; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(bytes[i]));
    out += hex;
  }
  return out.empty() ? "(end of file)" : out;
}

// The line (without its '\n') that holds byte `at`, and its number from 1.
std::pair<size_t, std::string_view> LineAt(std::string_view text, size_t at) {
  // begin is one past the last '\n' before at, or 0 when there is none, since npos + 1 wraps to 0.
  // at == 0 is handled apart so the - 1 cannot wrap. With "one\n" and at 3, rfind from 2 finds
  // nothing, so begin is 0.
  const size_t begin = at == 0 ? 0 : text.rfind('\n', std::min(at, text.size()) - 1) + 1;
  const size_t end = text.find('\n', begin);
  // The line number counts the '\n's before begin, so the first line is 1.
  const size_t number = static_cast<size_t>(std::count(text.begin(), text.begin() + begin, '\n'));
  // With no '\n' after begin, npos as the length takes the rest of the text.
  return {number + 1, text.substr(begin, end == std::string_view::npos ? end : end - begin)};
}

std::vector<std::string> FileNames(const std::string& directory) {
  std::vector<std::string> names;
  // A missing folder gives no names instead of letting directory_iterator throw.
  if (!std::filesystem::is_directory(directory)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // Sorted so ExpectDirectoryGolden can binary_search the names and report in name order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool UpdatingGoldens() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  // Only the exact value "1" counts; an unset variable or any other value means compare.
  return update != nullptr && std::string_view(update) == "1";
}

std::string FirstDifferingByte(std::string_view golden, std::string_view written,
                               int64_t record_size) {
  // mismatch given both ends stops at the shorter end, so at is the length of the common prefix;
  // "ab" and "a" give 1.
  const size_t at = static_cast<size_t>(
      std::mismatch(golden.begin(), golden.end(), written.begin(), written.end()).first -
      golden.begin());
  // Equal only when that prefix covers both strings.
  if (at == golden.size() && at == written.size()) return "no byte differs";
  std::string where = "offset " + std::to_string(at);
  if (record_size > 0) {
    // Records count from 1 and offsets from 0: with a record size of 4, offset 5 is record 2,
    // offset 1 in it.
    const auto record = static_cast<int64_t>(at) / record_size + 1;
    where += " (record " + std::to_string(record) + ", offset " +
             std::to_string(static_cast<int64_t>(at) % record_size) + " in it)";
  }
  where += "; golden " + std::to_string(golden.size()) + " bytes, written " +
           std::to_string(written.size());
  // The bytes count as text when neither side holds a NUL; one NUL anywhere switches both sides to
  // hex.
  const bool text =
      golden.find('\0') == std::string_view::npos && written.find('\0') == std::string_view::npos;
  if (text) {
    const auto [line, golden_line] = LineAt(golden, at);
    // The written side uses the same offset, so both lines shown hold the first differing byte;
    // the line number comes from the golden side.
    const auto written_line = LineAt(written, at).second;
    return where + ", line " + std::to_string(line) + "\n  golden:  " + Escaped(golden_line) +
           "\n  written: " + Escaped(written_line);
  }
  return where + "\n  golden:  " + Hex(golden, at) + "\n  written: " + Hex(written, at);
}

void ExpectBytesGolden(std::string_view bytes, std::string_view golden_path, int64_t record_size) {
  const std::string path = SourceDir() + "/" + std::string(golden_path);
  // In update mode the bytes are written and nothing is compared, so the check passes whatever was
  // written.
  if (UpdatingGoldens()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileBytes(path, bytes);
    return;
  }
  // A missing golden file is its own failure, reported apart from a difference.
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << "no golden file " << path << " (UPDATE_GOLDEN=1 writes it)";
    return;
  }
  const std::string golden = ReadFileBytes(path);
  if (golden != bytes) {
    ADD_FAILURE() << golden_path << " differs at " << FirstDifferingByte(golden, bytes, record_size)
                  << "\n(UPDATE_GOLDEN=1 rewrites the golden file; review its diff)";
  }
}

void ExpectDirectoryGolden(const std::string& directory, std::string_view golden_path,
                           const DirectoryGoldenOptions& options) {
  const std::string golden_folder = SourceDir() + "/" + std::string(golden_path);
  std::vector<std::string> written;
  // written keeps the sorted order of FileNames with the skipped names left out, which the
  // binary_search below needs.
  for (std::string& name : FileNames(directory)) {
    if (!options.skipped.contains(name)) written.push_back(std::move(name));
  }
  // Updating first empties the golden folder of its regular files, so files the run no longer
  // writes are gone; otherwise each golden name must be among those written.
  if (UpdatingGoldens()) {
    for (const std::string& name : FileNames(golden_folder)) {
      std::filesystem::remove(golden_folder + "/" + name);
    }
  } else {
    for (const std::string& name : FileNames(golden_folder)) {
      EXPECT_TRUE(std::binary_search(written.begin(), written.end(), name))
          << "the run wrote no " << name << " (golden in " << golden_path << ")";
    }
  }
  for (const std::string& name : written) {
    // When updating, the existence check is skipped and ExpectBytesGolden writes the file instead.
    if (!UpdatingGoldens() && !std::filesystem::exists(golden_folder + "/" + name)) {
      ADD_FAILURE() << "the run wrote " << name << ", which " << golden_path
                    << " does not hold (UPDATE_GOLDEN=1 writes it)";
      continue;
    }
    // A file with no entry in record_sizes is reported without record numbers.
    const auto size = options.record_sizes.find(name);
    ExpectBytesGolden(ReadFileBytes(directory + "/" + name), std::string(golden_path) + "/" + name,
                      size == options.record_sizes.end() ? 0 : size->second);
  }
}

}  // namespace testing_support
