#include "platform/processes/program_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/terminal/script_console.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// A small shell script as the child program (the runner itself never uses a shell).
void WriteScript(const TempDir& dir, const std::string& name, const std::string& body,
                 mode_t mode = 0755) {
  dir.Write(name, "#!/bin/sh\n" + body + "\n");
  chmod(dir.File(name).c_str(), mode);
}

TEST(FindProgram, FindsTheNameCaseBlindInDirectoryOrder) {
  TempDir first, second;
  WriteScript(second, "tmr-0001", "exit 0");
  WriteScript(first, "other", "exit 0");
  EXPECT_EQ(FindProgram("TMR-0001", {first.path(), second.path()}), second.File("tmr-0001"));
  // The first directory that has it wins.
  WriteScript(first, "Tmr-0001", "exit 0");
  EXPECT_EQ(FindProgram("TMR-0001", {first.path(), second.path()}), first.File("Tmr-0001"));
  // An exact match wins over a case-blind one in the same directory.
  WriteScript(first, "TMR-0001", "exit 0");
  EXPECT_EQ(FindProgram("TMR-0001", {first.path()}), first.File("TMR-0001"));
}

TEST(FindProgram, SkipsWhatCannotRunAndRefusesPaths) {
  TempDir dir;
  WriteScript(dir, "plain", "exit 0", 0644);
  mkdir(dir.File("folder").c_str(), 0755);
  WriteScript(dir, "x", "exit 0");
  EXPECT_EQ(FindProgram("plain", {dir.path()}), "");
  EXPECT_EQ(FindProgram("folder", {dir.path()}), "");
  for (const std::string& name :
       std::vector<std::string>{"", "../x", "./x", dir.File("x"), ".", ".."}) {
    EXPECT_EQ(FindProgram(name, {dir.path()}), "") << name;
  }
}

TEST(ProgramSearchDirectories, BesideTheProgramThenPathNeverTheCurrentOrDataDirectory) {
  TempDir data;
  std::filesystem::create_directory(data.File("sub"));
  std::filesystem::create_directory_symlink(data.path(), data.File("sub/link"));
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string own;
    std::string path;
    std::vector<std::string> expected;
  } cases[] = {
      {"/opt/tallyman/", "/usr/bin::/bin:", {"/opt/tallyman/", "/usr/bin", "/bin"}},
      {"", "", {}},
      // Relative entries name directories by the current one.
      {"/opt/tallyman/", ".:bin:./x:../y:/bin", {"/opt/tallyman/", "/bin"}},
      // The data directory and the current one, under any spelling, and as tallyman's own.
      {data.prefix(),
       data.path() + ":/bin:" + data.path() + "/./:" + data.File("sub/link"),
       {"/bin"}},
      {cwd, cwd + ":" + cwd + "/.:/bin", {"/bin"}},
      {"/opt/tallyman/", data.File("sub"), {"/opt/tallyman/", data.File("sub")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramSearchDirectories(c.own, c.path, {data.path()}), c.expected)
        << c.own << " | " << c.path;
  }
  EXPECT_EQ(SearchPathDirectories("/a:/b"), (std::vector<std::string>{"/a", "/b"}));
}

// An executable planted in the data directory, which is also the current directory, under the
// report's name in another case, and on PATH as "." and by its full path: the real program on
// PATH runs.
TEST(SpawnProgramRunner, NeverRunsAProgramPlantedInTheDataDirectory) {
  TempDir data, bin;
  WriteScript(data, "Tmr-0001", "echo planted > \"$(dirname \"$0\")/RAN\"");
  WriteScript(data, "TMR-0001", "echo planted > \"$(dirname \"$0\")/RAN\"");
  WriteScript(bin, "tmr-0001", "echo real > " + data.File("RAN"));
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(data.path());
  ScriptConsole console;
  SpawnProgramRunner runner(
      console, ProgramSearchDirectories("", ".:" + data.path() + ":" + bin.path(), {data.path()}));
  ProgramOutcome outcome = runner.Run({"TMR-0001", "2:250"});
  std::filesystem::current_path(before);
  EXPECT_TRUE(outcome.succeeded()) << outcome.Describe();
  EXPECT_EQ(data.Read("RAN"), "real\n");
}

TEST(SpawnProgramRunner, PassesTheArgumentsWithoutAShellAroundASuspendedConsole) {
  TempDir dir;
  // The arguments arrive as given: a blank or a ";" in one is not split or run.
  WriteScript(dir, "tmr-0003", "printf '%s|' \"$0\" \"$@\" > \"$(dirname \"$0\")/ARGS\"");
  ScriptConsole console;
  SpawnProgramRunner runner(console, {dir.path()});
  ProgramOutcome outcome = runner.Run({"TMR-0003", "2:250", "a b;touch y"});
  EXPECT_TRUE(outcome.succeeded()) << outcome.Describe();
  EXPECT_EQ(dir.Read("ARGS"), dir.File("tmr-0003") + "|2:250|a b;touch y|");
  EXPECT_FALSE(dir.Exists("y"));
  EXPECT_EQ(console.suspend_count(), 1);
  EXPECT_EQ(console.resume_count(), 1);
}

TEST(SpawnProgramRunner, SaysHowTheChildEnded) {
  TempDir dir;
  WriteScript(dir, "fails", "exit 3");
  WriteScript(dir, "killed", "kill -9 $$");
  ScriptConsole console;
  SpawnProgramRunner runner(console, {dir.path()});

  ProgramOutcome failed = runner.Run({"fails"});
  EXPECT_EQ(failed.end, ProgramOutcome::End::kExited);
  EXPECT_EQ(failed.exit_status, 3);
  EXPECT_EQ(failed.Describe(), "ended with status 3");

  ProgramOutcome killed = runner.Run({"killed"});
  EXPECT_EQ(killed.end, ProgramOutcome::End::kSignalled);
  EXPECT_EQ(killed.signal_number, 9);
  EXPECT_FALSE(killed.succeeded());

  ProgramOutcome missing = runner.Run({"nothing"});
  EXPECT_EQ(missing.end, ProgramOutcome::End::kNotStarted);
  EXPECT_EQ(missing.Describe(), "cannot be started: not found");
  // A program that was never found never took the terminal.
  EXPECT_EQ(console.suspend_count(), 2);
  EXPECT_EQ(console.resume_count(), 2);
}

// A report program says on its error stream why it failed: the outcome carries the last line of
// it, whatever came before and however much.
TEST(SpawnProgramRunner, TheOutcomeCarriesTheLastLineOfTheErrorStream) {
  TempDir dir;
  struct Case {
    const char* body;
    const char* last_line;
  } cases[] = {
      {"echo first >&2; echo 'TMR-0001: Error 70: /srv/TALLYMAN.CFG' >&2; exit 1",
       "TMR-0001: Error 70: /srv/TALLYMAN.CFG"},
      {"printf 'one\\r\\ntwo\\r\\n\\r\\n' >&2; exit 1", "two"},
      {"printf 'no line end' >&2; kill -9 $$", "no line end"},
      {"echo only on the output >/dev/null; exit 2", ""},
      // Far more than a pipe holds: the child is never blocked by a full pipe.
      {"i=0; while [ $i -lt 3000 ]; do echo \"line $i of many\" >&2; i=$((i+1)); done; exit 1",
       "line 2999 of many"},
  };
  ScriptConsole console;
  SpawnProgramRunner runner(console, {dir.path()});
  for (const Case& c : cases) {
    WriteScript(dir, "says", c.body);
    ProgramOutcome outcome = runner.Run({"says"});
    EXPECT_FALSE(outcome.succeeded()) << c.body;
    EXPECT_EQ(outcome.last_error_line, c.last_line) << c.body;
  }
}

// A program that leaves a process of its own behind with the error stream open: the wait ends
// with the program, and what that process writes later is not taken for the program's words.
TEST(SpawnProgramRunner, ALeftBehindProcessDoesNotHoldTheWait) {
  TempDir dir;
  WriteScript(dir, "leaves", "(sleep 2; echo late >&2) & echo 'its own last line' >&2; exit 1");
  ScriptConsole console;
  SpawnProgramRunner runner(console, {dir.path()});
  ProgramOutcome outcome = runner.Run({"leaves"});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.last_error_line, "its own last line");
}

TEST(LastLine, TheLastLineThatHoldsText) {
  EXPECT_EQ(LastLine(""), "");
  EXPECT_EQ(LastLine("\r\n\n"), "");
  EXPECT_EQ(LastLine("a\nb"), "b");
  EXPECT_EQ(LastLine("a\r\nb\r\n\r\n"), "b");
  EXPECT_EQ(LastLine("only\n"), "only");
}

TEST(SpawnProgramRunner, AKeyboardInterruptReachesTheChildOnly) {
  TempDir dir;
  // Ctrl-C on the terminal interrupts the child and the waiting billing program alike.
  WriteScript(dir, "interrupts", "kill -INT $PPID; kill -INT $$; sleep 1; exit 0");
  ScriptConsole console;
  SpawnProgramRunner runner(console, {dir.path()});
  ProgramOutcome outcome = runner.Run({"interrupts"});
  EXPECT_EQ(outcome.end, ProgramOutcome::End::kSignalled);
  EXPECT_EQ(outcome.signal_number, SIGINT);
  // And this process is still here, its own handling back as it was.
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(RecordingProgramRunner, RecordsAndActs) {
  RecordingProgramRunner quiet;
  EXPECT_TRUE(quiet.Run({"TMR-0001", "2:250"}).succeeded());
  EXPECT_EQ(quiet.runs(), (std::vector<std::vector<std::string>>{{"TMR-0001", "2:250"}}));

  RecordingProgramRunner failing([](const std::vector<std::string>&) {
    ProgramOutcome outcome;
    outcome.end = ProgramOutcome::End::kExited;
    outcome.exit_status = 1;
    return outcome;
  });
  EXPECT_FALSE(failing.Run({"X"}).succeeded());
}

}  // namespace
}  // namespace platform
