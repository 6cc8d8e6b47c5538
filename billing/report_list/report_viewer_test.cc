/*
 * Tests of RunReport driven by scripted keys over a TestState whose data directory is temporary.
 * The fixture's runner writes <name>.TXT with a numbered report and, unless rcf_ is reset,
 * <name>.RCF. after_run_ lets a test arm a file failure once the program has run. Run expects the
 * viewer to end with every key used, while RunUntilWaiting expects the script to run out, leaving
 * the screen at its next key wait. The tests check screen rows, files in the data directory,
 * pending queues, schedule files and the printer's capture.
 */
#include "billing/report_list/report_viewer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "billing/frame/state_testing.h"
#include "billing/node_database/pending_queue_testing.h"
#include "billing/report_list/report_entry.h"
#include "billing/report_list/schedule_file.h"
#include "common/records/record_bytes.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "platform/files/text_file.h"
#include "platform/processes/printer.h"
#include "platform/processes/program_runner.h"
#include "platform/terminal/script_console.h"

namespace billing {
namespace {

using platform::ProgramOutcome;

std::vector<std::string> NumberedLines(int count, std::string_view title) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i)
    lines.push_back(i == 1 ? std::string(title) : "Line " + std::to_string(i));
  return lines;
}

// The viewer over a recording runner whose "program" writes <name>.TXT and <name>.RCF into the
// data directory as a report program would.
class RunReportTest : public ::testing::Test {
 protected:
  RunReportTest() {
    t_.state.current_net = {2, 250};
    t_.state.program_runner = &runner_;
    t_.state.printer = &printer_;
  }

  // The program name goes second to MakeReportEntry; every entry shares the same menu name unless
  // one is given.
  void AddEntry(std::string_view program, std::string_view menu_name = "A report") {
    AddReportEntry(t_.state.data_dir, MakeReportEntry(menu_name, program));
  }

  // Runs slot with keys; the viewer must end by itself, with every key used.
  void Run(std::vector<std::string> keys, int slot = 1) {
    t_.console.AddKeys(keys);
    RunReport(t_.state, slot);
    // A key left over would mean the viewer stopped reading before the script ended.
    EXPECT_EQ(t_.console.keys_left(), 0u);
  }

  // Runs until the keys run out: the screen is then the one that waits for the next key.
  void RunUntilWaiting(std::vector<std::string> keys, int slot = 1) {
    t_.console.AddKeys(keys);
    // ScriptExhausted is how the console stops a run that still waits for a key.
    EXPECT_THROW(RunReport(t_.state, slot), platform::ScriptExhausted);
  }

  std::string Row(int row) const { return t_.state.screen.RowText(row); }
  // Searches all 25 rows for the text anywhere in a row.
  bool ScreenShows(std::string_view text) const {
    for (int row = 1; row <= 25; ++row) {
      if (Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string Data(std::string_view name) const { return t_.dir.Read(name); }
  bool Has(std::string_view name) const { return t_.dir.Exists(name); }

  ProgramOutcome WriteReport(const std::vector<std::string>& arguments) {
    const std::string& name = arguments[0];
    // after_run_ is called before this run's files are written. With rcf_ empty, no control file
    // is written.
    if (after_run_) after_run_();
    if (rcf_) t_.dir.Write(name + ".RCF", *rcf_);
    // The title carries the program name and the net argument, with three blanks on each side.
    t_.dir.Write(name + ".TXT", platform::JoinCrLfLines(NumberedLines(
                                    lines_, "   Report " + name + " of " + arguments[1] + "   ")));
    ProgramOutcome outcome;
    outcome.end = ProgramOutcome::End::kExited;
    return outcome;
  }

  // The next file change after the report program ran fails with error_number.
  void FailNextFileChangeAfterTheRun(platform::ScopedFileFaults& faults, int error_number,
                                     int64_t later = 0) {
    // The failing operation is counted from the current count: later = 0 fails the very next one,
    // and later = 3 lets three through first. faults is captured by reference, so it must outlive
    // the run.
    after_run_ = [&faults, error_number, later] {
      faults.FailAt(faults.operations() + 1 + later, error_number);
    };
  }

  TestState t_;
  std::function<void()> after_run_;
  int lines_ = 3;
  // The default control file holds just " 0 ", which the schedule entry copies after its days.
  std::optional<std::string> rcf_ = " 0 \r\n";
  platform::RecordingProgramRunner runner_{
      [this](const std::vector<std::string>& arguments) { return WriteReport(arguments); }};
  platform::CapturingPrinter printer_;
};

TEST_F(RunReportTest, RunsTheProgramForTheCurrentNetAndShowsItsReport) {
  AddEntry("TMR-0001");
  RunUntilWaiting({});
  // Exactly one run, with the program name and the current net as its arguments.
  EXPECT_EQ(runner_.runs(), (std::vector<std::vector<std::string>>{{"TMR-0001", "2:250"}}));
  EXPECT_EQ(Row(6).substr(0, 30), "   Report TMR-0001 of 2:250   ");
  EXPECT_EQ(Row(7).substr(0, 6), "Line 2");
  // The ruled lines of the frame sit on rows 5 and 20.
  EXPECT_EQ(Row(5), std::string(80, '\xCD'));
  EXPECT_EQ(Row(20), std::string(80, '\xCD'));
  EXPECT_EQ(Row(23).substr(11, 59), "Print Report   Forward Report via NetMail   Schedule Report");
  EXPECT_TRUE(Row(25).find("Scroll through report, Print, Forward, Schedule, or Kill") !=
              std::string::npos);
  // The bar lies on line 1, 7 on 4; the other lines 7 on 1.
  EXPECT_EQ(t_.state.screen.CellAt(6, 1).background, 4);
  EXPECT_EQ(t_.state.screen.CellAt(7, 1).background, 1);
}

TEST_F(RunReportTest, EveryLineOfALongReportCanBeReached) {
  AddEntry("TMR-0001");
  lines_ = 1000;
  // From line 1 PAGEDOWN steps the top by 13, to line 989; from there a page would pass the end.
  std::vector<std::string> keys(80, "PAGEDOWN");
  RunUntilWaiting(keys);
  EXPECT_EQ(Row(6).substr(0, 9), "Line 989 ");
  EXPECT_EQ(Row(17).substr(0, 10), "Line 1000 ");
  EXPECT_EQ(Row(18), std::string(80, ' '));
  // ENTER takes the view back to line 1; ESC leaves it.
  keys.push_back("ENTER");
  RunUntilWaiting(keys);
  EXPECT_EQ(Row(6).substr(0, 27), "   Report TMR-0001 of 2:250");
  keys.push_back("ESC");
  Run(keys);
}

TEST_F(RunReportTest, AnEntryThatIsNoProgramNameRunsNothing) {
  // Written by another tool: eight characters that a shell would run as a command.
  t_.dir.Write(kReportListFileName, common::FixedText("Evil", 40) + ";touch y");
  // The real runner, with a shell and touch on its search path.
  platform::SpawnProgramRunner real(
      t_.console, platform::ProgramSearchDirectories(t_.dir.path(), "/usr/bin:/bin"));
  t_.state.program_runner = &real;
  const auto before = std::filesystem::current_path();
  // The one key dismisses the failure box, and RunReport then returns.
  Run({"ENTER"});
  EXPECT_TRUE(ScreenShows("Report program ;touch y failed"));
  // The rule fits the box whole, on two rows.
  EXPECT_EQ(Row(12).substr(11, 58), "A program name is 1 to 8 letters, digits, '-' or '_' (no  ");
  EXPECT_EQ(Row(13).substr(11, 58), "path, no .EXE)                                            ");
  // No file y appears, either in the data directory or in the working directory.
  EXPECT_FALSE(Has("y"));
  EXPECT_FALSE(std::filesystem::exists(before / "y"));
  // The console was never suspended, as it is once around a real run in the last test.
  EXPECT_EQ(t_.console.suspend_count(), 0);
}

TEST_F(RunReportTest, AFailedRunShowsWhyAndNeverTheOldReport) {
  AddEntry("TMR-0001");
  t_.dir.Write("TMR-0001.TXT", "an old report\r\n");
  platform::RecordingProgramRunner failing([](const std::vector<std::string>&) {
    ProgramOutcome outcome;
    outcome.end = ProgramOutcome::End::kExited;
    outcome.exit_status = 1;
    return outcome;
  });
  t_.state.program_runner = &failing;
  RunUntilWaiting({});
  EXPECT_TRUE(ScreenShows("Report program TMR-0001 failed"));
  EXPECT_TRUE(ScreenShows("It ended with status 1."));
  EXPECT_FALSE(ScreenShows("an old report"));
  // The old text is deleted before the program runs, so it cannot be shown.
  EXPECT_FALSE(Has("TMR-0001.TXT"));
  // One key, and the list comes back.
  Run({"ENTER"});
}

TEST_F(RunReportTest, AProgramThatLeavesNoTextOrCannotStartFails) {
  AddEntry("TMR-0001");
  t_.dir.Write("TMR-0001.TXT", "an old report\r\n");
  // The default runner reports a run but writes no file.
  platform::RecordingProgramRunner silent;  // "runs" and writes nothing
  t_.state.program_runner = &silent;
  RunUntilWaiting({});
  EXPECT_TRUE(ScreenShows("It left no report text TMR-0001.TXT."));

  platform::RecordingProgramRunner missing([](const std::vector<std::string>&) {
    ProgramOutcome outcome;
    // Describe turns a not-started reason into "cannot be started: ...".
    outcome.not_started_reason = "not found";
    return outcome;
  });
  t_.state.program_runner = &missing;
  RunUntilWaiting({});
  EXPECT_TRUE(ScreenShows("It cannot be started: not found."));
}

TEST_F(RunReportTest, ForwardByNetmailWritesTheCopyAndQueuesItInTheNodesNet) {
  AddEntry("TMR-0001");
  // F, the address and ENTER, then Y to confirm; ESC then leaves the viewer.
  Run(KeyScript({"F", "2:251/5", "{ENTER}", "Y", "{ESC}"}));
  // The copy starts with a heading line, followed by the report's lines.
  EXPECT_EQ(Data("Z070509.TMZ"),
            "Report TMR-0001 of 2:250\r\n"
            "   Report TMR-0001 of 2:250   \r\nLine 2\r\nLine 3\r\n");
  // 2:251 is key 4F1B: its queue, not the current net's, gets the request.
  const std::string path = t_.state.data_dir + "Z070509.TMZ";
  std::vector<testing::ParsedPendingEntry> queue =
      testing::ReadPendingQueue(t_.state.data_dir, {2, 251});
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].zone, 2);
  EXPECT_EQ(queue[0].net, 251);
  EXPECT_EQ(queue[0].node, 5);
  EXPECT_EQ(queue[0].point, 0);
  EXPECT_EQ(queue[0].keyword, "FIL*" + path);
  EXPECT_EQ(queue[0].date, "03-07-93");
  EXPECT_EQ(queue[0].number_text, " 0 ");
  // The current net's queue file stays absent.
  EXPECT_FALSE(Has("N4F1A.NPD"));
}

TEST_F(RunReportTest, ForwardIntoEchomailQueuesZerosInTheCurrentNet) {
  AddEntry("TMR-0001");
  Run(KeyScript({"e", "Y", "{ESC}"}));
  const std::string path = t_.state.data_dir + "Z070509.TMZ";
  std::vector<testing::ParsedPendingEntry> queue =
      testing::ReadPendingQueue(t_.state.data_dir, {2, 250});
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].zone + queue[0].net + queue[0].node + queue[0].point, 0);
  EXPECT_EQ(queue[0].keyword, "FIL*" + path);
  EXPECT_EQ(queue[0].date, "03-07-93");
  EXPECT_EQ(queue[0].number_text, " 0 ");
}

TEST_F(RunReportTest, TwoForwardsInOneSecondGiveTwoFiles) {
  AddEntry("TMR-0001");
  // The address "5" alone takes zone and net from the current net. Each request is three lines, so
  // two requests give six.
  Run(KeyScript({"F", "5", "{ENTER}", "Y", "E", "Y", "{ESC}"}));
  EXPECT_TRUE(Has("Z070509.TMZ"));
  EXPECT_TRUE(Has("Z070510.TMZ"));
  std::vector<std::string> queue = platform::ReadTextLines(t_.dir.File("N4F1A.NPD"));
  ASSERT_EQ(queue.size(), 6u);
  EXPECT_TRUE(queue[0].ends_with("Z070509.TMZ"));
  EXPECT_TRUE(queue[3].ends_with("Z070510.TMZ"));
}

TEST_F(RunReportTest, BadAddressesAreAskedAgainAndEscGoesBackToTheView) {
  AddEntry("TMR-0001");
  // Zone 0, text that is no address, a part beyond 32767; then ESC at the prompt, then N.
  Run(KeyScript({"F", "0:250/5", "{ENTER}", "abc", "{ENTER}", "2:250/99999", "{ENTER}", "{ESC}",
                 "F", "2:251/5", "{ENTER}", "N", "{ESC}"}));
  // Nothing is written after the N answer or the ESC.
  EXPECT_FALSE(Has("N4F1B.NPD"));
  EXPECT_FALSE(Has("N4F1A.NPD"));
  EXPECT_FALSE(Has("Z070509.TMZ"));
  RunUntilWaiting(KeyScript({"F", "abc", "{ENTER}"}));
  // A bad address brings up the address rule on row 25.
  EXPECT_TRUE(Row(25).find("Type an address such as 2:250/5") != std::string::npos);
}

TEST_F(RunReportTest, ScheduleAndKillKeepTheOtherReportsEntries) {
  AddEntry("TMR-0001");
  AddEntry("TMR-0002");
  // Slot 1 is scheduled twice, by netmail to 2:251/5 on days "1" and to echomail on "15". Slot 2
  // is then scheduled to node 7 of the current net.
  Run(KeyScript({"S", "N", "2:251/5", "{ENTER}", "Y", "1", "{ENTER}", "S", "E", "Y", "15",
                 "{ENTER}", "{ESC}"}),
      1);
  Run(KeyScript({"S", "N", "7", "{ENTER}", "Y", "1,15", "{ENTER}", "{ESC}"}), 2);
  // Each entry is the four address numbers, the program, the days, and then the control file's
  // lines.
  const std::string other = " 2 \r\n 250 \r\n 7 \r\n 0 \r\nTMR-0002\r\n1,15\r\n 0 \r\n";
  EXPECT_EQ(Data("N4F1A.TMS"),
            " 2 \r\n 251 \r\n 5 \r\n 0 \r\nTMR-0001\r\n1\r\n 0 \r\n"
            " 0 \r\n 0 \r\n 0 \r\n 0 \r\nTMR-0001\r\n15\r\n 0 \r\n" +
                other);
  // Kill removes both of slot 1's entries and only those.
  Run(KeyScript({"K", "Y", "{ESC}"}), 1);
  EXPECT_EQ(Data("N4F1A.TMS"), other);
  EXPECT_EQ(t_.dir.LeftTemporaries(), std::vector<std::string>{});
}

TEST_F(RunReportTest, ScheduleCarriesTheControlLines) {
  AddEntry("TMR-0001");
  // The control file holds a count followed by its lines, and all of them are copied after the
  // days.
  rcf_ = " 2 \r\nFIRST\r\nSECOND\r\n";
  Run(KeyScript({"S", "E", "Y", "1", "{ENTER}", "{ESC}"}));
  EXPECT_EQ(Data("N4F1A.TMS"),
            " 0 \r\n 0 \r\n 0 \r\n 0 \r\nTMR-0001\r\n1\r\n 2 \r\nFIRST\r\nSECOND\r\n");
}

TEST_F(RunReportTest, ScheduleWithoutAControlFileChangesNothing) {
  AddEntry("TMR-0001");
  // Without a control file the report cannot be scheduled.
  rcf_.reset();
  RunUntilWaiting(KeyScript({"S", "E", "Y", "1", "{ENTER}"}));
  EXPECT_TRUE(ScreenShows("This report cannot be scheduled"));
  EXPECT_FALSE(Has("N4F1A.TMS"));
  // A key, and the view is back.
  RunUntilWaiting(KeyScript({"S", "E", "Y", "1", "{ENTER}", "{ENTER}"}));
  EXPECT_EQ(Row(6).substr(0, 27), "   Report TMR-0001 of 2:250");
  EXPECT_FALSE(Has("N4F1A.TMS"));
}

TEST_F(RunReportTest, KillLeavesADamagedScheduleFileAsItIs) {
  AddEntry("TMR-0001");
  // Two lines make no whole entry, so Kill refuses to act and leaves the file as it is.
  t_.dir.Write("N4F1A.TMS", " 2 \r\n 250 \r\n");
  RunUntilWaiting(KeyScript({"K", "Y"}));
  EXPECT_TRUE(Row(25).find("N4F1A.TMS does not read as whole entries") != std::string::npos);
  EXPECT_EQ(Data("N4F1A.TMS"), " 2 \r\n 250 \r\n");
}

TEST_F(RunReportTest, AFileFailureNamesTheFileAndEndsTheViewer) {
  AddEntry("TMR-0001");
  platform::ScopedFileFaults faults;
  FailNextFileChangeAfterTheRun(faults, ENOSPC);  // the append of the schedule entry
  RunUntilWaiting(KeyScript({"S", "E", "Y", "1", "{ENTER}"}));
  EXPECT_TRUE(ScreenShows("The report was not scheduled."));
  EXPECT_TRUE(ScreenShows("File: N4F1A.TMS"));
  EXPECT_TRUE(ScreenShows("ERROR: Disk is full"));
  // After a key the viewer has ended: no key more is read.
  Run(KeyScript({"S", "E", "Y", "1", "{ENTER}", "{ENTER}"}));
  EXPECT_EQ(Data("N4F1A.TMS"), "");
}

TEST_F(RunReportTest, AFailedForwardNamesTheQueue) {
  AddEntry("TMR-0001");
  platform::ScopedFileFaults faults;
  // The create, write and flush of the copy go through; the queue's append fails.
  FailNextFileChangeAfterTheRun(faults, EIO, 3);
  RunUntilWaiting(KeyScript({"E", "Y"}));
  EXPECT_TRUE(ScreenShows("The report was not forwarded."));
  EXPECT_TRUE(ScreenShows("File: N4F1A.NPD"));
}

TEST_F(RunReportTest, AfterPrintingAFailedActionOnlyEndsItself) {
  AddEntry("TMR-0001");
  platform::ScopedFileFaults faults;
  FailNextFileChangeAfterTheRun(faults, ENOSPC);
  // After one print, the failed schedule goes back to the view, so the final ESC is still read;
  // the printer saw one job.
  Run(KeyScript({"P", "Y", "{ENTER}", "S", "E", "Y", "1", "{ENTER}", "{ENTER}", "{ESC}"}));
  EXPECT_EQ(printer_.print_count(), 1);
}

TEST_F(RunReportTest, AThousandLineReportPrintsAndForwardsWhole) {
  AddEntry("TMR-0001");
  lines_ = 1000;
  Run(KeyScript({"P", "Y", "{ENTER}", "F", "5", "{ENTER}", "Y", "{ESC}"}));
  const std::vector<std::string> report = NumberedLines(1000, "   Report TMR-0001 of 2:250   ");
  EXPECT_EQ(printer_.output(), platform::JoinCrLfLines(report));
  std::vector<std::string> forwarded = platform::ReadTextLines(t_.dir.File("Z070509.TMZ"));
  // 1001 lines: the heading and all 1000 report lines.
  ASSERT_EQ(forwarded.size(), 1001u);
  EXPECT_EQ(forwarded[1000], "Line 1000");
}

TEST_F(RunReportTest, APrinterFailureKeepsTheView) {
  AddEntry("TMR-0001");
  // The failure's message is the one shown on row 25.
  printer_.FailWith(platform::kOutOfPaper, "lp ended with status 1");
  RunUntilWaiting(KeyScript({"P", "Y", "{ENTER}"}));
  EXPECT_TRUE(Row(25).find("Printing stopped (press a key): lp ended with status 1") !=
              std::string::npos);
  // A key, and the report is on view again.
  RunUntilWaiting(KeyScript({"P", "Y", "{ENTER}", "{ENTER}"}));
  EXPECT_EQ(Row(6).substr(0, 27), "   Report TMR-0001 of 2:250");
  EXPECT_TRUE(Row(25).find("Scroll through report") != std::string::npos);
  // The print dialog's title is no longer on screen.
  EXPECT_FALSE(ScreenShows("PRINT REPORT"));
}

// TALLYMAN_PRINTER naming a file of the data directory: the print dialog says the file is
// refused, and the file is as it was.
TEST_F(RunReportTest, APrinterFileInTheDataDirectoryIsRefusedByName) {
  AddEntry("TMR-0001");
  t_.dir.Write("TALLBANK.DAT", "ledger");
  platform::FilePrinter printer(t_.dir.File("TALLBANK.DAT"), platform::FilePrinter::kWait,
                                {t_.dir.path()});
  t_.state.printer = &printer;
  RunUntilWaiting(KeyScript({"P", "Y", "{ENTER}"}));
  EXPECT_TRUE(ScreenShows("The printer did not take the report:"));
  EXPECT_TRUE(ScreenShows("ERROR: Path/File Access Error"));
  EXPECT_NE(Row(25).find("Printing stopped (press a key): TALLBANK.DAT is in the data directory"),
            std::string::npos)
      << Row(25);
  // The refused file keeps its content.
  EXPECT_EQ(Data("TALLBANK.DAT"), "ledger");
}

TEST_F(RunReportTest, PrintAnsweredNoOrEscPrintsNothing) {
  AddEntry("TMR-0001");
  // P then N; lower-case p then ESC; P, Y then ESC at the next prompt; the last ESC leaves the
  // viewer.
  Run(KeyScript({"P", "N", "p", "{ESC}", "P", "Y", "{ESC}", "{ESC}"}));
  EXPECT_EQ(printer_.print_count(), 0);
}

TEST_F(RunReportTest, AnEmptyReportShowsAnEmptyViewAndForwardsOneEmptyLine) {
  AddEntry("TMR-0001");
  lines_ = 0;
  // ENTER only restarts the view, also on an empty report.
  Run(KeyScript({"{ENTER}", "E", "Y", "{ESC}"}));
  // The copy of an empty report is a single empty line.
  EXPECT_EQ(Data("Z070509.TMZ"), "\r\n");
}

// The real thing: the fake report program, found case-blind, run through posix_spawn.
TEST_F(RunReportTest, RunsARealProgramFoundCaseBlind) {
  AddEntry("FAKE-REP");
  platform::SpawnProgramRunner real(t_.console, {FAKE_REPORT_DIR});
  t_.state.program_runner = &real;
  // These variables are set for the spawned program and unset again at the end of the test.
  setenv("TALLYMAN", t_.dir.path().c_str(), 1);
  setenv("FAKE_REPORT_LINES", "4", 1);
  Run(KeyScript({"F", "2:251/5", "{ENTER}", "Y", "{ESC}"}));
  // The console is suspended and resumed once each around the spawned program.
  EXPECT_EQ(t_.console.suspend_count(), 1);
  EXPECT_EQ(t_.console.resume_count(), 1);
  EXPECT_EQ(platform::ReadTextLines(t_.dir.File("Z070509.TMZ")),
            (std::vector<std::string>{"Fake report of net 2:250", "   Fake report of net 2:250   ",
                                      "Line 2 of net 2:250", "Line 3 of net 2:250",
                                      "Line 4 of net 2:250"}));
  // The request goes to the queue of 2:251, as in the recorded-runner forward test.
  EXPECT_TRUE(Has("N4F1B.NPD"));

  // The program ends with status 1 beside the text of the run before. The box shows the last
  // line of its error stream, wrapped to the box, control bytes as "?".
  setenv("FAKE_REPORT_EXIT", "1", 1);
  setenv("FAKE_REPORT_SKIP_TEXT", "1", 1);
  // The escape and bell bytes in the last line show as '?' on row 13.
  setenv("FAKE_REPORT_ERRORS",
         "a first line\nFAKE-REP: Error 70: /srv/fido/\x1b]2;x\x07/a/rather/long/data/directory/"
         "TALLYMAN.CFG\r\n",
         1);
  RunUntilWaiting({});
  EXPECT_TRUE(ScreenShows("Report program FAKE-REP failed"));
  EXPECT_EQ(Row(12).substr(11, 24), "It ended with status 1. ");
  EXPECT_EQ(Row(13).substr(11, 58), "FAKE-REP: Error 70: /srv/fido/?]2;x?/a/rather/long/data/d ");
  EXPECT_EQ(Row(14).substr(11, 25), "irectory/TALLYMAN.CFG    ");
  // Only the last line of the error stream is shown.
  EXPECT_FALSE(ScreenShows("a first line"));
  // The text from the run before is removed even though this run wrote none.
  EXPECT_FALSE(Has("FAKE-REP.TXT"));
  for (const char* name : {"TALLYMAN", "FAKE_REPORT_LINES", "FAKE_REPORT_EXIT",
                           "FAKE_REPORT_SKIP_TEXT", "FAKE_REPORT_ERRORS"}) {
    unsetenv(name);
  }
}

}  // namespace
}  // namespace billing
