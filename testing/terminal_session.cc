/*
 * Drives a program inside a detached tmux session that runs on a private server. The server's
 * socket name is built from the process id and a per-process counter, so concurrent sessions never
 * share a server. Every tmux command goes through Tmux, which shell-quotes each argument and runs
 * the result with /bin/sh. The constructor wraps the command so that its exit status lands in a
 * status file in the temp directory and the pane stays alive afterwards. WaitForExit polls that
 * file, and the destructor kills the server and deletes the file. Screen, ScreenText, WaitForText
 * and WaitForQuiet all read the pane through capture-pane, while ChildPid scans /proc.
 */
#include "testing/terminal_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/program_run.h"

namespace testing_support {

namespace {

// Wraps text in single quotes for /bin/sh. Each embedded quote becomes '\'' (close the quote, add
// an escaped quote, reopen), so it's becomes 'it'\''s'. Inside single quotes, $, blanks and
// backslashes reach the command exactly as written.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Shared by every session in this process; it is atomic so that sessions built on different
// threads still get distinct socket names.
std::atomic<int> g_session_count{0};

}  // namespace

bool TerminalSession::Available() {
  ProgramResult result = RunProgram("/bin/sh", {"-c", "command -v tmux >/dev/null"}, {});
  // command -v exits 0 only when tmux is found on the PATH.
  return result.exit_status == 0;
}

TerminalSession::TerminalSession(const std::string& command, int columns, int rows) {
  socket_ = "tallyman-test-" + std::to_string(getpid()) + "-" + std::to_string(++g_session_count);
  status_file_ = (std::filesystem::temp_directory_path() / (socket_ + ".status")).string();
  // A leftover file must go first, because WaitForExit takes any number it can read there as the
  // exit status.
  std::filesystem::remove(status_file_);
  // The shell keeps the pane open after the command, holding its exit status.
  const std::string wrapped = command + "; echo $? > " + Quoted(status_file_) + "; exec sleep 3600";
  // -f /dev/null keeps any user tmux configuration out. The session is named "test", which every
  // later -t targets. The wrapped command is quoted twice: Tmux's shell strips the outer layer,
  // and the shell started by the pane's command string strips the inner one.
  Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "test", "-x", std::to_string(columns), "-y",
        std::to_string(rows), "/bin/sh -c " + Quoted(wrapped)});
}

TerminalSession::~TerminalSession() {
  // Ends the private server together with its pane, including the sleep that held the pane open.
  // The error_code overload of remove below keeps the destructor from throwing.
  Tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove(status_file_, ignored);
}

std::string TerminalSession::Tmux(const std::vector<std::string>& arguments) const {
  // -L comes first so that every command reaches this session's own server.
  std::vector<std::string> all = {"-L", socket_};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::string command = "tmux";
  for (const std::string& argument : all) command += " " + Quoted(argument);
  // TMUX unset: the test may itself run inside tmux.
  return RunProgram("/bin/sh", {"-c", command}, {"TMUX"}).output;
}

void TerminalSession::SendKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    Tmux({"send-keys", "-t", "test", key});
    // One key at a time, as a person types: an escape sequence must not run into the next key.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
}

void TerminalSession::Type(const std::string& text) {
  // "--": a text that begins with "-" is typed, not read as an option of send-keys.
  Tmux({"send-keys", "-t", "test", "-l", "--", text});
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

std::vector<std::string> TerminalSession::Screen() const {
  std::istringstream text(Tmux({"capture-pane", "-p", "-t", "test"}));
  std::vector<std::string> rows;
  for (std::string row; std::getline(text, row);) {
    // For an all-blank row, find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // row is erased to an empty string.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

std::string TerminalSession::ScreenText() const {
  std::string text;
  for (const std::string& row : Screen()) text += row + "\n";
  return text;
}

bool TerminalSession::WaitForText(const std::string& text, int count,
                                  std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string screen = ScreenText();
    int found = 0;
    // The search restarts at at + 1, so overlapping matches count: "aa" appears twice in "aaa".
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) {
      ++found;
    }
    // A count of 0 or less succeeds on the first capture; a zero timeout returns false without
    // capturing at all.
    if (found >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void TerminalSession::WaitForQuiet(std::chrono::milliseconds quiet,
                                   std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string last = ScreenText();
  auto unchanged_since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string now = ScreenText();
    if (now != last) {
      last = now;
      unchanged_since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - unchanged_since >= quiet) {
      return;
    }
  }
}

std::string TerminalSession::Title() const {
  std::string title = Tmux({"display-message", "-p", "-t", "test", "#{pane_title}"});
  // display-message ends its output with a newline, and only that one character is removed.
  if (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

int TerminalSession::ChildPid() const {
  const int pane_pid =
      std::atoi(Tmux({"display-message", "-p", "-t", "test", "#{pane_pid}"}).c_str());
  // atoi yields 0 for empty or non-numeric output, such as when there is no pane, so 0 is
  // returned.
  if (pane_pid <= 0) return 0;
  // The process whose parent is the pane's shell, found in /proc: every /proc/<pid>/stat reads
  // "pid (command) state ppid ...", and the command may hold blanks and parentheses itself.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;  // the process ended meanwhile
    // The last ')' ends the command field, even when the command contains ')' itself. For "42 (a)
    // b) S 17 ...", the rest reads state S and parent 17.
    const size_t command_end = stat.rfind(')');
    if (command_end == std::string::npos) continue;
    std::istringstream rest(stat.substr(command_end + 1));
    std::string state;
    int parent = 0;
    // Returns the first match in /proc directory order.
    if (rest >> state >> parent && parent == pane_pid) return std::atoi(name.c_str());
  }
  return 0;
}

int TerminalSession::WaitForExit(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream file(status_file_);
    int status = -1;
    // The read fails while the file is missing or still empty, so the loop keeps polling until the
    // shell has written the status.
    if (file >> status) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

}  // namespace testing_support
