/*
 * The tests pin the failure messages code by code, the failure screen's rows and colours against
 * cells and golden screens, the shortening of the path row, and which runs write a log line.
 * TestState supplies the screen, console, data directory and a command line. The logging tests
 * show that an empty command line gives an interactive run and that "NODELIST" gives an unattended
 * one.
 */
#include "billing/frame/failure_screen.h"

#include <gtest/gtest.h>

#include "billing/frame/menu_file.h"
#include "billing/frame/state_testing.h"
#include "platform/files/failure.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

TEST(FailureMessage, EveryCodeOfTheTable) {
  struct Case {
    int code;
    const char* message;
  } cases[] = {
      {7, "ERROR: Out of memory"},
      {24, "ERROR: Device Timeout"},
      {25, "ERROR: Device Fault"},
      {27, "ERROR: Out of Paper"},
      {53, "ERROR: File not found"},
      {57, "ERROR: Device I/O Error"},
      {61, "ERROR: Disk is full"},
      {67, "ERROR: Too many files"},
      {68, "ERROR: Device unavailable"},
      {70,
       "ERROR: Permission denied during file access (networking/multi-tasking share "
       "violation?)"},
      {71, "ERROR: Disk not ready"},
      {73, "ERROR: Function not supported by this version of DOS"},
      {75, "ERROR: Path/File Access Error"},
      {76, "ERROR: Path Not Found"},
      {5, "INTERNAL ERROR 5"},
      {51, "INTERNAL ERROR 51"},
  };
  // The last two codes have no case of their own, so they show that the default prints the number
  // itself.
  for (const Case& c : cases) EXPECT_EQ(FailureMessage(c.code), c.message) << c.code;
}

TEST(ShowProgramFailure, ScreenRowsAndColours) {
  TestState t;
  t.state.screen.Color(15, 1);
  t.state.screen.Cls();
  ShowProgramFailure(t.state, platform::kFileNotFound);
  const platform::Screen& screen = t.state.screen;
  // Row 1 is 27 blanks, the 29-character title and 24 blanks, so the title starts in column 28 and
  // the bar fills all 80 columns.
  EXPECT_EQ(screen.RowText(1),
            std::string(27, ' ') + "** GENERAL PROGRAM FAILURE **" + std::string(24, ' '));
  // Columns 1, 28 and 80 cover the bar's left edge, the title's first cell and the right edge, all
  // black on grey.
  for (int column : {1, 28, 80}) {
    EXPECT_EQ(screen.CellAt(1, column).foreground, 0);
    EXPECT_EQ(screen.CellAt(1, column).background, 7);
  }
  EXPECT_EQ(screen.RowText(2), std::string(80, ' '));
  // The message has 21 characters, so cell 22 checks that nothing follows it on row 3.
  EXPECT_EQ(screen.TextAt(3, 1, 22), "ERROR: File not found ");
  EXPECT_EQ(screen.CellAt(3, 1).foreground, 7);
  EXPECT_EQ(screen.CellAt(3, 1).background, 0);
  EXPECT_EQ(screen.CellAt(10, 10).background, 0);  // cleared in 7 on 0
  EXPECT_FALSE(t.dir.Exists("TALLYMAN.LOG"));      // an interactive run logs nothing
}

// The file or directory the failure concerns stands on the row below the message, and after the
// message in the log line of an unattended run.
TEST(ShowProgramFailure, NamesThePathBelowTheMessageAndInTheLog) {
  // The "NODELIST" command line makes the run unattended, so the log line must appear with the
  // path after ": ".
  TestState t({}, "NODELIST");
  ShowProgramFailure(t.state, platform::kPathNotFound, "/srv/fido/tallyman/");
  testing_support::ExpectScreenGolden(t.state.screen, "billing/frame/testdata/failure_screen_path");
  EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
            "03-07-93 14:05:09 > TALLYMAN.EXE ERROR: Path Not Found: /srv/fido/tallyman/\r\n");
}

TEST(FailurePathRow, ALongPathKeepsItsEnd) {
  EXPECT_EQ(FailurePathRow("/short"), "/short");
  // Exactly 80 characters is the widest path kept whole; one more character would bring in the
  // "..." form.
  EXPECT_EQ(FailurePathRow(std::string(80, 'a')), std::string(80, 'a'));
  const std::string long_path = "/" + std::string(100, 'd') + "/N4F1A.NOD";
  const std::string row = FailurePathRow(long_path);
  // The path is 1 + 100 + 10 = 111 characters, so the row is "..." plus the last 77, ending in the
  // file name.
  EXPECT_EQ(row.size(), 80u);
  EXPECT_EQ(row, "..." + long_path.substr(long_path.size() - 77));
}

TEST(ShowProgramFailure, UnattendedRunLogsTheMessage) {
  TestState t({}, "NODELIST 2:250");
  ShowProgramFailure(t.state, platform::kDiskFull);
  EXPECT_EQ(t.state.screen.TextAt(3, 1, 19), "ERROR: Disk is full");
  EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"), "03-07-93 14:05:09 > TALLYMAN.EXE ERROR: Disk is full\r\n");
}

// A failure nobody foresaw is logged in an interactive run too, with what is known of it.
TEST(ShowInternalFailure, ShowsInternalError51AndLogsInEveryRun) {
  // The same log line is expected with and without a command line, because ShowInternalFailure
  // skips the unattended test.
  for (const char* command_line : {"", "NODELIST"}) {
    TestState t({}, command_line);
    ShowInternalFailure(t.state, "stoi");
    // "INTERNAL ERROR 51" has 17 characters; the blank at cell 18 shows no path row text follows
    // on row 3.
    EXPECT_EQ(t.state.screen.TextAt(3, 1, 18), "INTERNAL ERROR 51 ");
    EXPECT_TRUE(t.state.ended_on_error_screen);
    EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
              "03-07-93 14:05:09 > TALLYMAN.EXE INTERNAL ERROR 51: stoi\r\n")
        << command_line;
  }
}

TEST(ShowProgramFailure, ALogThatCannotBeWrittenStillShowsTheScreen) {
  TestState t({}, "NODELIST");
  // The data directory points into a subdirectory that was never made, so writing the log fails
  // and LogFailure swallows the Failure.
  t.state.data_dir = t.dir.path() + "/missing/";
  ShowProgramFailure(t.state, platform::kDiskFull);
  EXPECT_EQ(t.state.screen.TextAt(3, 1, 19), "ERROR: Disk is full");
}

TEST(RunWithFailureHandling, AMenuPageThatCannotBeReadEndsOnTheMenuFileErrorScreen) {
  // An empty string writes no menu file at all, while "short" writes a five-byte file; both must
  // end on the same screen.
  for (const char* contents : {"", "short"}) {
    TestState t;
    if (*contents != '\0') t.dir.Write("TALLYMAN.MNU", contents);
    int status = RunWithFailureHandling(t.state, [&t] {
      ReadMenuPage(t.state, 1);
      return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(t.state.ended_on_error_screen);
    // The 21-character menu-file title starts in column 28 of row 1.
    EXPECT_EQ(t.state.screen.TextAt(1, 28, 21), "** MENU FILE ERROR **");
    // The console is shown once, by RunWithFailureHandling after the catch.
    EXPECT_EQ(t.console.show_count(), 1);
  }
}

// Under the message, the menu-file error screen says which file or directory it looked at.
TEST(RunWithFailureHandling, TheMenuFileErrorScreenNamesWhereItLooked) {
  TestState t;
  RunWithFailureHandling(t.state, [&t] {
    ReadMenuPage(t.state, 1);
    return 0;
  });
  // Row 5 stays blank and the detail naming the directory searched starts on row 6.
  EXPECT_EQ(t.state.screen.RowText(5), std::string(80, ' '));
  const std::string detail = "No TALLYMAN.MNU in " + t.dir.prefix();
  EXPECT_EQ(t.state.screen.TextAt(6, 1, static_cast<int>(detail.size())), detail);
}

TEST(RunWithFailureHandling, OtherFailuresEndOnTheFailureScreen) {
  TestState t;
  int status = RunWithFailureHandling(
      t.state, []() -> int { throw platform::Failure(platform::kDiskFull, "test"); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(t.state.screen.TextAt(3, 1, 19), "ERROR: Disk is full");
  // The same state then runs a body that returns normally, and its own 0 comes back instead of 1.
  EXPECT_EQ(RunWithFailureHandling(t.state, [] { return 0; }), 0);
}

// The grey bar over a black screen, the message on row 3.
TEST(ShowProgramFailure, MatchesItsGoldenScreen) {
  TestState t;
  t.state.screen.Color(15, 1);
  t.state.screen.Cls();
  ShowProgramFailure(t.state, platform::kFileNotFound);
  // With kTextAndColours the golden file fixes every cell's colours as well as its text.
  testing_support::ExpectScreenGolden(t.state.screen, "billing/frame/testdata/failure_screen",
                                      testing_support::GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing
