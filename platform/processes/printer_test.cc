#include "platform/processes/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/files/failure.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/text_file.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// An lp of the test's own in a directory of its own, put on the printer's search path.
void WriteSpooler(const TempDir& dir, const std::string& body) {
  dir.Write("lp", "#!/bin/sh\n" + body + "\n");
  chmod(dir.File("lp").c_str(), 0755);
}

TEST(FilePrinter, AppendsEveryLineWithCrLf) {
  TempDir dir;
  FilePrinter printer(dir.File("PRINTER.TXT"));
  printer.PrintLines({"first", "", "third"});
  printer.PrintLines({});
  printer.PrintLines({"again"});
  EXPECT_EQ(dir.Read("PRINTER.TXT"), "first\r\n\r\nthird\r\nagain\r\n");
}

TEST(FilePrinter, AFileThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  FilePrinter printer(dir.File("MISSING/PRINTER.TXT"));
  EXPECT_THROW(printer.PrintLines({"x"}), Failure);
}

// TALLYMAN_PRINTER naming TALLBANK.DAT (typed for TALLBANK.PRN) appended the report to the bank
// ledger: a printer file that lies in the data directory once its links are followed is refused,
// naming it, and nothing is written or created.
TEST(FilePrinter, AFileInTheDataDirectoryIsRefusedAndNothingWritten) {
  TempDir outside;
  TempDir data;
  data.Write("TALLBANK.DAT", "ledger");
  std::filesystem::create_directory(data.File("REPORTS"));
  std::filesystem::create_symlink(data.File("TALLBANK.DAT"), outside.File("bank-link"));
  std::filesystem::create_symlink(data.path(), outside.File("data-link"));
  std::filesystem::create_symlink(data.File("NEW.PRN"), outside.File("dangling-link"));
  std::filesystem::create_symlink("dangling-link", outside.File("link-to-link"));
  struct Case {
    std::string path;
    const char* refused_name;  // null: printed
  } cases[] = {
      {data.File("TALLBANK.DAT"), "TALLBANK.DAT"},
      {data.File("tallbank.prn"), "tallbank.prn"},
      {data.path() + "/./REPORTS/../TALLBANK.DAT", "TALLBANK.DAT"},
      {outside.File("bank-link"), "TALLBANK.DAT"},
      {outside.File("data-link") + "/REPORT.PRN", "REPORT.PRN"},
      {outside.File("dangling-link"), "NEW.PRN"},
      {outside.File("link-to-link"), "NEW.PRN"},
      {data.File("REPORTS/REPORT.PRN"), nullptr},
      {outside.File("REPORT.PRN"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<std::string> before = [&data] {
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        names.push_back(entry.path().filename().string());
      }
      return names;
    }();
    FilePrinter printer(c.path, FilePrinter::kWait, {data.path() + "/"});
    try {
      printer.PrintLines({"report"});
      EXPECT_EQ(c.refused_name, nullptr);
      EXPECT_EQ(testing_support::ReadFileBytes(c.path), "report\r\n");
    } catch (const Failure& failure) {
      ASSERT_NE(c.refused_name, nullptr) << failure.what();
      EXPECT_EQ(failure.code(), kPathFileAccessError);
      EXPECT_EQ(std::string(failure.what()),
                std::string(c.refused_name) + " is in the data directory");
      EXPECT_EQ(failure.path(), c.path);
    }
    EXPECT_EQ(data.Read("TALLBANK.DAT"), "ledger");
    EXPECT_FALSE(data.Exists("NEW.PRN"));
    EXPECT_FALSE(data.Exists("tallbank.prn"));
    EXPECT_FALSE(data.Exists("REPORT.PRN"));
  }
  // The system's printer: TALLYMAN_PRINTER is refused in the directory it is told is the data
  // directory, and only there.
  std::unique_ptr<Printer> refused =
      MakeSystemPrinter(data.File("TALLBANK.DAT"), "", {data.path()});
  EXPECT_THROW(refused->PrintLines({"report"}), Failure);
  std::unique_ptr<Printer> allowed =
      MakeSystemPrinter(outside.File("SYSTEM.PRN"), "", {data.path()});
  allowed->PrintLines({"report"});
  EXPECT_EQ(outside.Read("SYSTEM.PRN"), "report\r\n");
}

// A fifo as the printer file: without a reader the print fails at once instead of waiting in
// open, a reader that takes nothing fails it after the wait, and a reader that reads gets all.
TEST(FilePrinter, AFifoNeverHoldsTheProgram) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("PRINTER").c_str(), 0600), 0);
  const int descriptors = testing_support::OpenDescriptorCount();
  FilePrinter printer(dir.File("PRINTER"), std::chrono::milliseconds(200));
  try {
    printer.PrintLines({"x"});
    ADD_FAILURE() << "printed to a fifo nobody reads";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kDeviceUnavailable);
    EXPECT_EQ(std::string(failure.what()), "nothing reads the printer file " + dir.File("PRINTER"));
  }

  // A reader that never reads: the pipe fills, and after the wait the print fails.
  FileDescriptor reader(open(dir.File("PRINTER").c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader.is_open());
  const std::vector<std::string> many(20000, std::string(70, 'x'));
  const auto start = std::chrono::steady_clock::now();
  try {
    printer.PrintLines(many);
    ADD_FAILURE() << "a full fifo took the whole report";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kDeviceTimeout);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // Once the reader has taken what was stuck, the next report goes through whole.
  char buffer[4096];
  while (read(reader.get(), buffer, sizeof buffer) > 0) {
  }
  printer.PrintLines({"first", "second"});
  const ssize_t got = read(reader.get(), buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, got > 0 ? size_t(got) : 0), "first\r\nsecond\r\n");
  reader.Close();
  EXPECT_EQ(testing_support::OpenDescriptorCount(), descriptors);
}

TEST(SpoolerPrinter, PipesTheLinesToLp) {
  TempDir spool;
  WriteSpooler(spool, "cat > \"$(dirname \"$0\")/PRINTED\"; echo 'request id is lp-1'");
  SpoolerPrinter printer({spool.path()});
  std::vector<std::string> lines;
  for (int i = 1; i <= 1000; ++i) lines.push_back("Line " + std::to_string(i));
  printer.PrintLines(lines);
  std::string printed = spool.Read("PRINTED");
  EXPECT_TRUE(printed.starts_with("Line 1\r\nLine 2\r\n"));
  EXPECT_TRUE(printed.ends_with("Line 999\r\nLine 1000\r\n"));
  EXPECT_EQ(printed.size(), JoinCrLfLines(lines).size());
}

TEST(SpoolerPrinter, FailuresOfLpAreFailuresNotCrashes) {
  TempDir spool;
  std::vector<std::string> many(20000, std::string(70, 'x'));
  {
    SpoolerPrinter printer({spool.path()});
    try {
      printer.PrintLines({"x"});
      ADD_FAILURE() << "no lp, yet printed";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kDeviceUnavailable);
    }
  }
  WriteSpooler(spool, "cat > /dev/null; exit 1");
  try {
    SpoolerPrinter({spool.path()}).PrintLines({"x"});
    ADD_FAILURE() << "lp failed, yet printed";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kDeviceFault);
    EXPECT_STREQ(failure.what(), "lp ended with status 1");
  }
  // An lp that stops reading: the broken pipe is a failure, not the end of the program.
  WriteSpooler(spool, "exit 0");
  EXPECT_THROW(SpoolerPrinter({spool.path()}).PrintLines(many), Failure);
}

TEST(MakeSystemPrinter, TheFileOfTallymanPrinterWinsOverLp) {
  TempDir dir;
  MakeSystemPrinter(dir.File("OUT.PRN").c_str(), "/nonexistent")->PrintLines({"a"});
  EXPECT_EQ(dir.Read("OUT.PRN"), "a\r\n");
  EXPECT_THROW(MakeSystemPrinter("", dir.path().c_str())->PrintLines({"a"}), Failure);
  // An lp in the data directory is never run, even with that directory on the search path.
  WriteSpooler(dir, "cat > \"$(dirname \"$0\")/PRINTED\"");
  EXPECT_THROW(MakeSystemPrinter("", dir.path().c_str(), {dir.path()})->PrintLines({"a"}), Failure);
  EXPECT_FALSE(dir.Exists("PRINTED"));
}

TEST(CapturingPrinter, CapturesOrFails) {
  CapturingPrinter printer;
  printer.PrintLines({"a", "b"});
  EXPECT_EQ(printer.output(), "a\r\nb\r\n");
  printer.FailWith(kOutOfPaper, "out of paper");
  EXPECT_THROW(printer.PrintLines({"c"}), Failure);
  EXPECT_EQ(printer.output(), "a\r\nb\r\n");
  EXPECT_EQ(printer.print_count(), 2);
}

}  // namespace
}  // namespace platform
