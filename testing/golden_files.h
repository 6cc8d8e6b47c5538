// Golden files: what a whole run writes, compared byte for byte with files of the source tree
// that were reviewed once, CR LF and record bytes included.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace testing_support {

// True when UPDATE_GOLDEN=1 is in the environment: golden files are then rewritten from what the
// run wrote, for review of their diff, instead of compared.
bool UpdatingGoldens();

// Where two byte strings first differ: the offset of the byte (from 0), the record of record_size
// bytes it lies in (when record_size > 0), and for text the line with both versions of it; for
// other bytes the sixteen from there in hex.
std::string FirstDifferingByte(std::string_view golden, std::string_view written,
                               int64_t record_size = 0);

// Compares bytes with the golden file `<source tree>/<golden_path>`, naming the first difference.
void ExpectBytesGolden(std::string_view bytes, std::string_view golden_path,
                       int64_t record_size = 0);

struct DirectoryGoldenOptions {
  std::set<std::string> skipped;                // file names left out of the comparison
  std::map<std::string, int64_t> record_sizes;  // by file name, for the report of a difference
};

// Compares every file of the directory (a host path) with the folder `<source tree>/<golden_path>`:
// a file it lacks, one more, or one whose bytes differ fails, naming the file and its first
// differing byte. With UPDATE_GOLDEN=1 the folder is made again from the directory instead.
void ExpectDirectoryGolden(const std::string& directory, std::string_view golden_path,
                           const DirectoryGoldenOptions& options = {});

}  // namespace testing_support
