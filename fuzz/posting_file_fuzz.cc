// A posting file TALLPOST.PST left by a run that stopped, damaged or edited: decoding any bytes
// never crashes, a file that decodes encodes to the same bytes, and carrying it out at the next
// start touches no file but the ones its steps name inside the data directory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "billing/money/posting_file.h"
#include "fuzz/fuzz_check.h"
#include "platform/failure.h"
#include "testing/temp_dir.h"

namespace {

// DOS names match whatever their case on disk.
std::string Upper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<billing::Posting> posting = billing::DecodePosting(bytes);
  std::set<std::string> may_exist = {billing::kPostingFileName, "TALLPOST.BAD"};
  if (posting) {
    FUZZ_CHECK(billing::EncodePosting(*posting) == bytes);
    for (const billing::PostingStep& step : posting->steps) {
      FUZZ_CHECK(step.file_name.find('/') == std::string::npos);
      // Offsets far beyond any data file make sparse files of terabytes: not worth the run.
      if (step.offset > (1 << 20)) return 0;
      for (const billing::FieldChange& field : step.fields) {
        if (field.offset > (1 << 20)) return 0;
      }
      may_exist.insert(Upper(step.file_name.substr(0, step.file_name.find('\0'))));
    }
  }

  testing_support::TempDir dir;
  dir.Write(billing::kPostingFileName, bytes);
  dir.Write("OTHER.DAT", "untouched");
  may_exist.insert("OTHER.DAT");
  try {
    const billing::PostingReplay replay = billing::ReplayPostingFile(dir.prefix());
    FUZZ_CHECK(replay.found);
    FUZZ_CHECK(replay.unreadable == !posting);
  } catch (const platform::Failure&) {
    // A step the file system refuses (a name that is a directory, a name too long) ends the
    // start with the failure screen, the posting file kept for the operator.
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    FUZZ_CHECK(may_exist.contains(Upper(entry.path().filename().string())));
  }
  return 0;
}
