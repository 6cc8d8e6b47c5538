// A stand-in report program for tests. It writes FAKE-REP.RCF and FAKE-REP.TXT into the data
// directory TALLYMAN names, like the system's report programs, steered by its environment:
//   FAKE_REPORT_LINES  number of report lines (default 3)
//   FAKE_REPORT_RCF    "none": no .RCF; a number n: n control lines (default 0)
//   FAKE_REPORT_EXIT   exit status (default 0); the files are written first
//   FAKE_REPORT_SKIP_TEXT  set: no .TXT
//   FAKE_REPORT_ERRORS  written to the error stream as it is, before the end
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/text_file.h"

namespace {

int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value == nullptr || *value == '\0' ? fallback : std::atoi(value);
}

}  // namespace

int main(int argc, char** argv) {
  const char* data_dir_value = std::getenv("TALLYMAN");
  std::string data_dir = data_dir_value == nullptr ? "" : data_dir_value;
  if (!data_dir.empty() && data_dir.back() != '/') data_dir += '/';
  const std::string net = argc > 1 ? argv[1] : "(none)";

  const char* rcf = std::getenv("FAKE_REPORT_RCF");
  if (rcf == nullptr || std::string(rcf) != "none") {
    const int count = Setting("FAKE_REPORT_RCF", 0);
    std::vector<std::string> lines{" " + std::to_string(count) + " "};
    for (int i = 1; i <= count; ++i) lines.push_back("CONTROL LINE " + std::to_string(i));
    platform::ReplaceFile(data_dir + "FAKE-REP.RCF", platform::JoinCrLfLines(lines));
  }
  if (std::getenv("FAKE_REPORT_SKIP_TEXT") == nullptr) {
    std::vector<std::string> lines;
    const int count = Setting("FAKE_REPORT_LINES", 3);
    for (int i = 1; i <= count; ++i) {
      lines.push_back(i == 1 ? "   Fake report of net " + net + "   "
                             : "Line " + std::to_string(i) + " of net " + net);
    }
    platform::ReplaceFile(data_dir + "FAKE-REP.TXT", platform::JoinCrLfLines(lines));
  }
  if (const char* errors = std::getenv("FAKE_REPORT_ERRORS")) std::fputs(errors, stderr);
  return Setting("FAKE_REPORT_EXIT", 0);
}
