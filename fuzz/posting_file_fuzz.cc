// A posting file TALLPOST.PST left by a run that stopped, damaged or edited, carried out by the
// next start. The first byte chooses whether the rest is the file as it is (almost never passing
// its CRC-32) or the file's body sealed with its right CRC-32, so that the decoder, the checks of
// every step against its file, and the replay itself are all reached. Decoding any bytes never
// crashes, a file that decodes encodes to the same bytes, and carrying it out touches no file but
// the ones its steps name inside the data directory, never makes a file larger than its bytes
// allow (no sparse file at an offset far beyond its end), and a refused file changes nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "billing/posting/posting_file.h"
#include "fuzz/fuzz_check.h"
#include "platform/files/failure.h"
#include "testing/temp_dir.h"

namespace {

// Data files as a net has them, for the steps to land in.
const std::map<std::string, std::string>& SeededFiles() {
  static const std::map<std::string, std::string> files = {
      {"DEPOSIT.DAT", std::string(66, 'd')},
      {"N77B0.NOD", std::string(8192, 'n')},
      {"N77B0.NPD", "an earlier entry\r\n"},
      {"TALLBANK.DAT", std::string(94, 'b')},
      {"OTHER.DAT", "untouched"},
  };
  return files;
}

std::string Sealed(std::string_view body) {
  std::string bytes(body);
  const uint32_t crc = billing::Crc32(body);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = (data[0] & 1) != 0 ? Sealed(rest) : std::string(rest);
  const std::optional<billing::Posting> posting = billing::DecodePosting(bytes);
  std::set<std::string> may_exist = {billing::kPostingFileName, billing::kBadPostingFileName};
  if (posting) {
    FUZZ_CHECK(billing::EncodePosting(*posting) == bytes);
    for (const billing::PostingStep& step : posting->steps) {
      FUZZ_CHECK(step.file_name.find_first_of("/\\:") == std::string::npos);
      may_exist.insert(step.file_name);
    }
  }

  testing_support::TempDir dir;
  for (const auto& [name, contents] : SeededFiles()) {
    dir.Write(name, contents);
    may_exist.insert(name);
  }
  dir.Write(billing::kPostingFileName, bytes);
  bool refused = false;
  try {
    const billing::PostingReplay replay = billing::ReplayPostingFile(dir.prefix());
    FUZZ_CHECK(replay.found);
    if (!posting) FUZZ_CHECK(replay.refused);
    refused = replay.refused;
  } catch (const platform::Failure&) {
    // A step the file system refuses (a full disk) ends the start with the failure screen, the
    // posting file kept for the next start.
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    FUZZ_CHECK(may_exist.contains(name) || name.ends_with("~"));
    // Every byte written comes from the posting file: nothing grows beyond what it holds.
    const auto seeded = SeededFiles().find(name);
    const size_t seeded_size = seeded == SeededFiles().end() ? 0 : seeded->second.size();
    FUZZ_CHECK(entry.file_size() <= seeded_size + bytes.size());
    if (refused && seeded != SeededFiles().end()) FUZZ_CHECK(dir.Read(name) == seeded->second);
  }
  return 0;
}
