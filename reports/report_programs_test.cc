// The four binaries run as the billing program or cron runs them: no terminal, TALLYMAN set
// (or not), the command line as argument words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>

#include "reports/test_net.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace reports {
namespace {

using testing_support::ProgramResult;
using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::SourceDir;
using testing_support::TempDir;

std::string Binary(const std::string& name) { return std::string(REPORT_BINARY_DIR) + "/" + name; }

std::string Golden(const std::string& case_name, const std::string& file_name) {
  return ReadFileBytes(SourceDir() + "/reports/testdata/" + case_name + "/" + file_name);
}

// The binaries read the real clock: their As-of line is checked for its form and centring, then
// put in the golden's place.
std::string WithGoldenDate(const std::string& text) {
  static const std::regex kAsOfLine(
      "\r\n( +)(As of (January|February|March|April|May|June|July|August|September|October|"
      "November|December) [0-3][0-9], [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9])\r\n");
  std::smatch match;
  if (!std::regex_search(text, match, kAsOfLine)) return text;
  const size_t blanks = match.str(1).size();
  const size_t length = match.str(2).size();
  EXPECT_TRUE(blanks == 40 - length / 2 || blanks == 40 - (length + 1) / 2) << match[0];
  return match.prefix().str() + "\r\n" + std::string(26, ' ') + "As of May 07, 1993 14:05:09\r\n" +
         match.suffix().str();
}

TEST(ReportPrograms, EachBinaryWritesItsReport) {
  struct Case {
    const char* binary;
    const char* name;
    std::vector<std::string> arguments;
    const char* golden;
  } cases[] = {
      {"tmr-0001", "TMR-0001", {}, "plain"},
      {"tmr-0002", "TMR-0002", {"rcf"}, "rcf"},
      {"tmr-0003", "TMR-0003", {"2:250"}, "plain"},
      {"tmr-0004", "TMR-0004", {" 2:250", "Rcf"}, "rcf"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteSampleNet(dir.prefix());
    // With an address on the command line the default net is another one.
    if (!c.arguments.empty() && c.arguments[0] != "rcf") WriteDefaultNet(dir.prefix(), 1, 1);
    auto result = RunProgram(Binary(c.binary), c.arguments, {"TALLYMAN=" + dir.path()});
    EXPECT_EQ(result.exit_status, 0) << c.binary;
    EXPECT_EQ(result.output, "") << c.binary;
    const std::string name = c.name;
    EXPECT_EQ(WithGoldenDate(dir.Read(name + ".TXT")), Golden(c.golden, name + ".TXT")) << c.binary;
    EXPECT_EQ(dir.Read(name + ".RCF"), Golden(c.golden, name + ".RCF")) << c.binary;
  }
}

TEST(ReportPrograms, WithoutTallymanTheFilesLieInTheCurrentDirectory) {
  TempDir dir;
  WriteSampleNet(dir.prefix());
  auto result = RunProgram(Binary("tmr-0004"), {}, {"TALLYMAN"}, dir.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.Read("TMR-0004.TXT"), Golden("plain", "TMR-0004.TXT"));
}

TEST(ReportPrograms, AFailureIsReportedAndExitsOne) {
  TempDir dir;
  auto result = RunProgram(Binary("tmr-0002"), {}, {"TALLYMAN=" + dir.path() + "/missing"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "TMR-0002: Error 76: " + dir.path() + "/missing/\n");
}

TEST(ReportPrograms, ANetThatIsNotConfiguredIsNamedAndExitsOne) {
  TempDir dir;
  WriteSampleNet(dir.prefix());
  auto result = RunProgram(Binary("tmr-0001"), {"2:999"}, {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "net 2:999 is not configured in " + dir.File("TALLYMAN.CFG") + "\n");
  EXPECT_FALSE(dir.Exists("TMR-0001.RCF"));
  EXPECT_FALSE(dir.Exists("N5207.NOD"));
}

// A node file cut inside its last record would drop that node from the report without a word, and
// a node file or index of 4 GiB (sparse) was read whole: each stops the program at once with the
// file named, and the report text is not replaced.
TEST(ReportPrograms, ACutOrHugeNodeFileIsNamedAndTheReportKept) {
  struct Case {
    const char* file;
    int64_t length;  // 0: the node file cut by 1,000 bytes
    int code;
    std::string named;
  } cases[] = {
      {"N4F1A.NOD", 0, 63, "52248 bytes, not whole records of 4096"},
      {"N4F1A.NOD", int64_t{4} << 30, 15, "4294967296 bytes, more than 134213632"},
      {"N4F1A.IDX", int64_t{4} << 30, 15, "4294967296 bytes, more than 85534"},
  };
  for (const Case& c : cases) {
    for (const char* program : {"TMR-0001", "TMR-0002", "TMR-0003", "TMR-0004"}) {
      SCOPED_TRACE(std::string(program) + " " + c.named);
      TempDir dir;
      WriteSampleNet(dir.prefix());
      const int64_t length =
          c.length != 0 ? c.length : static_cast<int64_t>(dir.Size(c.file)) - 1000;
      std::filesystem::resize_file(dir.File(c.file), static_cast<uintmax_t>(length));
      dir.Write(std::string(program) + ".TXT", "the last report\r\n");
      std::string binary = program;
      for (char& letter : binary) letter = static_cast<char>(std::tolower(letter));
      auto result = RunProgram(Binary(binary), {}, {"TALLYMAN=" + dir.path()});
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.output, std::string(program) + ": Error " + std::to_string(c.code) + ": " +
                                   dir.File(c.file) + ": " + c.named + "\n");
      EXPECT_EQ(dir.Read(std::string(program) + ".TXT"), "the last report\r\n");
      EXPECT_EQ(dir.Size(c.file), length);
    }
  }
}

TEST(ReportPrograms, NoDefaultNetSaysWhatToTypeAndCreatesNothing) {
  TempDir dir;
  auto result = RunProgram(Binary("tmr-0001"), {}, {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "no default net: give the net, e.g. tmr-0001 2:250\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A net number no field can hold is refused with a message, not a failure code, and nothing is
// written.
TEST(ReportPrograms, ANumberTooLongForItsFieldIsRefused) {
  for (const std::string& tail : {std::string(310, '1') + ":100", std::string("2:1E400")}) {
    TempDir dir;
    WriteSampleNet(dir.prefix());
    auto result = RunProgram(Binary("tmr-0001"), {tail}, {"TALLYMAN=" + dir.path()});
    EXPECT_EQ(result.exit_status, 1) << tail;
    EXPECT_EQ(result.output, "net " + tail + ": a number too long for its field\n");
    EXPECT_FALSE(dir.Exists("TMR-0001.RCF"));
  }
}

// A data directory whose name holds ESC, an OSC title sequence and the C1 byte 0x9B: the error
// lines name it with those bytes as "?", so the terminal is neither cleared nor retitled.
TEST(ReportPrograms, EscapeBytesInErrorLinesAreShownAsQuestionMarks) {
  const std::string hostile =
      "x\x1b]2;PWNED\x07\x1b[2J\x9b"
      "1m";
  const std::string shown = "x?]2;PWNED??[2J?1m";
  TempDir dir;
  const std::string data = dir.File(hostile);
  std::filesystem::create_directory(data);
  WriteSampleNet(data + "/");
  struct Case {
    std::string tallyman;
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {data, {"2:999"}, "net 2:999 is not configured in " + dir.File(shown) + "/TALLYMAN.CFG\n"},
      {data + "/missing", {}, "TMR-0001: Error 76: " + dir.File(shown) + "/missing/\n"},
  };
  for (const Case& c : cases) {
    auto result = RunProgram(Binary("tmr-0001"), c.arguments, {"TALLYMAN=" + c.tallyman});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, c.output);
  }
}

// The report's user may read the configuration and the node database but not write them (they
// belong to the billing user): the report is written all the same. As root, whom no permission
// stops, the program runs as nobody.
TEST(ReportPrograms, FilesItOnlyReadsMayBeReadOnly) {
  TempDir dir;
  WriteSampleNet(dir.prefix());
  for (const char* name : {"TALLYMAN.CFG", "N4F1A.NOD", "N4F1A.IDX"}) {
    std::filesystem::permissions(dir.File(name), std::filesystem::perms(0444));
  }
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
  ProgramResult result;
  if (geteuid() == 0) {
    if (!std::filesystem::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    result = RunProgram("/usr/bin/setpriv",
                        {"--reuid=65534", "--regid=65534", "--clear-groups", Binary("tmr-0001")},
                        {"TALLYMAN=" + dir.path()});
  } else {
    result = RunProgram(Binary("tmr-0001"), {}, {"TALLYMAN=" + dir.path()});
  }
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(WithGoldenDate(dir.Read("TMR-0001.TXT")), Golden("plain", "TMR-0001.TXT"));
}

}  // namespace
}  // namespace reports
