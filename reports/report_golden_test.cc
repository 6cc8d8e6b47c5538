// Every report program over the sample net, compared byte for byte with the files the reports'
// descriptions give, CR LF included.
#include <gtest/gtest.h>

#include <string>

#include "reports/report_programs.h"
#include "reports/test_net.h"
#include "testing/temp_dir.h"

namespace reports {
namespace {

using testing_support::ReadFileBytes;
using testing_support::SourceDir;
using testing_support::TempDir;

// Reads the expected bytes of one report file from the case's folder under the source tree's
// testdata.
std::string Golden(const std::string& case_name, const std::string& file_name) {
  return ReadFileBytes(SourceDir() + "/reports/testdata/" + case_name + "/" + file_name);
}

// All four programs run in the first test; the empty-net test below lists TMR-0003 out.
const ReportProgram* const kPrograms[] = {&kTmr0001, &kTmr0002, &kTmr0003, &kTmr0004};

TEST(ReportGolden, SampleNetWithoutAndWithTheTitleLine) {
  struct Case {
    const char* folder;
    const char* tail;
  } cases[] = {{"plain", ""}, {"rcf", "RCF"}};
  for (const Case& c : cases) {
    for (const ReportProgram* program : kPrograms) {
      // A fresh directory per program and case, so no file left by an earlier run can match its
      // golden.
      TempDir dir;
      WriteSampleNet(dir.prefix());
      const std::string name = program->name;
      // The tail "RCF" asks for the title line, and "" leaves it out; a nonzero status stops the
      // case before anything is compared.
      ASSERT_EQ(RunReportInDir(*program, dir.prefix(), c.tail), 0) << name;
      EXPECT_EQ(dir.Read(name + ".TXT"), Golden(c.folder, name + ".TXT"))
          << c.folder << " " << name;
      EXPECT_EQ(dir.Read(name + ".RCF"), Golden(c.folder, name + ".RCF"))
          << c.folder << " " << name;
    }
  }
}

// A configured net without node files: they are created empty and the report has its head and
// trailer.
TEST(ReportGolden, NetWithoutNodeFilesIsAnEmptyReport) {
  for (const ReportProgram* program : {&kTmr0001, &kTmr0002, &kTmr0004}) {
    TempDir dir;
    WriteSampleNet(dir.prefix());
    // Configures net 7:70 with no node files, so the run must create them; the zero sizes checked
    // below show they were created empty.
    WriteNetRecord(dir.prefix(), {7, 70});
    const std::string name = program->name;
    ASSERT_EQ(RunReportInDir(*program, dir.prefix(), "7:70"), 0) << name;
    EXPECT_EQ(dir.Read(name + ".TXT"), Golden("empty", name + ".TXT")) << name;
    // The control file holds only the count 0 followed by CR LF.
    EXPECT_EQ(dir.Read(name + ".RCF"), " 0 \r\n");
    EXPECT_EQ(dir.Size("N111B6.NOD"), 0);
    EXPECT_EQ(dir.Size("N111B6.IDX"), 0);
  }
}

TEST(ReportGolden, ARunReplacesTheTextOfTheRunBefore) {
  TempDir dir;
  WriteSampleNet(dir.prefix());
  // Stale text longer than the new report and a control file naming three lines: both must be
  // wholly replaced, not written over in place.
  dir.Write("TMR-0002.TXT", std::string(100000, 'x'));
  dir.Write("TMR-0002.RCF", " 3 \r\na\r\nb\r\nc\r\n");
  ASSERT_EQ(RunReportInDir(kTmr0002, dir.prefix(), ""), 0);
  EXPECT_EQ(dir.Read("TMR-0002.TXT"), Golden("plain", "TMR-0002.TXT"));
  EXPECT_EQ(dir.Read("TMR-0002.RCF"), " 0 \r\n");
}

}  // namespace
}  // namespace reports
