// The terminal console: page 0 of the screen model drawn through ncursesw, and curses input
// turned into the (character, scan code) pairs of the DOS keyboard.
#include "platform/terminal/curses_console.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

// The terminal description names its capabilities as macros; these two are plain words here.
#undef columns
#undef lines
#undef cursor_visible

#include <array>
#include <bitset>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files/failure.h"
#include "platform/terminal/code_page_437.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/terminal_input.h"

namespace platform {
namespace {

constexpr KeyStroke kEscapeKey{27, 0, false};
// The raw terminal hands Ctrl+Z over as this character instead of stopping the program.
constexpr wint_t kCtrlZ = 26;

// A plain ESC is only known once nothing follows it, so the wait is kept short; the operator's
// own ESCDELAY, when set, is left alone.
constexpr int kEscapeDelayMs = 50;
// After ncurses has given up on an escape sequence, how long a letter may still follow ESC to
// count as Alt+letter.
constexpr int kAltLetterWaitMs = 30;

// DOS colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, grey) in curses terms;
// 8-15 are the bright versions.
constexpr std::array<short, 8> kCursesColourOfDos = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                     COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                     COLOR_YELLOW, COLOR_WHITE};

// One colour pair per curses foreground (0-15) and DOS background (0-7).
constexpr size_t kPairKeys = 16 * 8;

struct CursesKey {
  int code;
  std::string_view name;
};

// Curses function keys the system has names for. Find and Select are the Home and End of the
// VT220 editing pad. Every other function key (Ctrl or Shift with an arrow, F13 and up, mouse)
// is not a key of the system.
constexpr CursesKey kCursesKeys[] = {
    {KEY_ENTER, "ENTER"},    {KEY_BACKSPACE, "BACKSPACE"},
    {KEY_BTAB, "BACKTAB"},   {KEY_UP, "UP"},
    {KEY_DOWN, "DOWN"},      {KEY_LEFT, "LEFT"},
    {KEY_RIGHT, "RIGHT"},    {KEY_HOME, "HOME"},
    {KEY_END, "END"},        {KEY_FIND, "HOME"},
    {KEY_SELECT, "END"},     {KEY_PPAGE, "PAGEUP"},
    {KEY_NPAGE, "PAGEDOWN"}, {KEY_IC, "INSERT"},
    {KEY_DC, "DELETE"},      {KEY_F(1), "F1"},
    {KEY_F(2), "F2"},        {KEY_F(3), "F3"},
    {KEY_F(4), "F4"},        {KEY_F(5), "F5"},
    {KEY_F(6), "F6"},        {KEY_F(7), "F7"},
    {KEY_F(8), "F8"},        {KEY_F(9), "F9"},
    {KEY_F(10), "F10"},      {KEY_F(11), "F11"},
    {KEY_F(12), "F12"},
};

KeyStroke NamedKey(std::string_view name) { return *KeyStrokeFromName(name); }

std::optional<KeyStroke> KeyFromFunctionKey(wint_t code) {
  for (const CursesKey& key : kCursesKeys) {
    if (static_cast<wint_t>(key.code) == code) return NamedKey(key.name);
  }
  return std::nullopt;
}

std::optional<KeyStroke> KeyFromCharacter(wint_t character) {
  switch (character) {
    case L'\r':
    case L'\n':
      return NamedKey("ENTER");
    case L'\t':
      return NamedKey("TAB");
    case 8:
    case 127:
      return NamedKey("BACKSPACE");
    default:
      break;
  }
  // Ctrl with a letter is not a key of the system. A pasted glyph of a control byte (← is 27,
  // ♪ is 13) must not act as ESC or ENTER either, so only printable bytes come through.
  std::optional<uint8_t> byte = Cp437FromUnicode(static_cast<char32_t>(character));
  if (!byte || *byte < 32 || *byte == 127) return std::nullopt;
  return KeyStroke{*byte, 0, false};
}

bool IsAsciiLetter(wint_t character) {
  return (character >= L'a' && character <= L'z') || (character >= L'A' && character <= L'Z');
}

int ReadWithin(int milliseconds, wint_t& input) {
  timeout(milliseconds);
  const int status = get_wch(&input);
  timeout(-1);
  return status;
}

// The rest of an escape sequence that ncurses did not take as a key, read whole and named by the
// plain table. That happens when the cursor keys arrive in the other of their two modes: the
// first key after the program was stopped from outside and continued, before ncurses has
// switched the keypad mode back on.
std::optional<KeyStroke> KeyOfSequence(std::string bytes) {
  return ReadEscapeSequenceKey(std::move(bytes), []() -> std::optional<char> {
    wint_t input = 0;
    if (ReadWithin(kAltLetterWaitMs, input) != OK || input > 0x7E) return std::nullopt;
    return static_cast<char>(input);
  });
}

// The glyphs need a UTF-8 terminal. A locale left at plain ASCII (LANG unset, as under sudo or
// ssh) would turn every box character into '?', so it is taken as UTF-8. Only the character
// type is set: the number formats of the locale would change how numbers are written.
void UseTerminalCharacterSet() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

class CursesConsole : public Console {
 public:
  ~CursesConsole() override {
    End();
    if (terminal_ != nullptr) delscreen(terminal_);
  }

  void Show(const Screen& screen) override {
    shown_ = screen;
    have_shown_ = true;
    if (Start()) Draw();
  }

  KeyStroke WaitKey() override {
    if (!Start()) return kEscapeKey;
    for (;;) {
      wint_t input = 0;
      const int status = get_wch(&input);
      std::optional<KeyStroke> key;
      if (status == KEY_CODE_YES) {
        if (input == KEY_RESIZE) {
          Redraw();
          continue;
        }
        key = KeyFromFunctionKey(input);
      } else if (status == OK) {
        if (input == kCtrlZ) {
          SuspendToShell();
          continue;
        }
        key = input == 27 ? KeyAfterEscape() : KeyFromCharacter(input);
      } else if (errno == EINTR) {
        // A signal came in while waiting (the program was stopped from outside and continued):
        // the key the operator presses next is still to come, and the screen is drawn whole.
        Redraw();
        continue;
      } else {
        // The terminal is gone: behave like the console without one, whose every wait is ESC,
        // so the program can still wind down.
        return kEscapeKey;
      }
      if (key) return *key;
    }
  }

  // Ctrl+Z as in every other program of a Linux terminal: the shell gets the terminal as it
  // was; after fg the screen is drawn again, whole, and the next key acts.
  void SuspendToShell() {
    Suspend();
    struct sigaction stop {
    }, previous{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &previous);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &previous, nullptr);
    Resume();
    Redraw();
  }

  void Suspend() override {
    if (terminal_ == nullptr || isendwin()) return;
    def_prog_mode();
    endwin();
  }

  void Resume() override {
    if (terminal_ == nullptr || !isendwin()) return;
    reset_prog_mode();
    // The child program has written over the terminal; curses' picture of it is stale.
    clearok(curscr, TRUE);
    refresh();
  }

  void End() override {
    if (terminal_ != nullptr && !isendwin()) endwin();
  }

 private:
  // Curses starts late so that lines printed before the first screen stay readable. False when
  // the terminal cannot be used (that failure was reported once).
  bool Start() {
    if (terminal_ != nullptr) return true;
    if (failed_) return false;
    UseTerminalCharacterSet();
    terminal_ = newterm(nullptr, stdout, stdin);
    if (terminal_ == nullptr) {
      failed_ = true;
      const char* term = std::getenv("TERM");
      throw Failure(kDeviceUnavailable, std::string("cannot use the terminal (TERM=") +
                                            (term != nullptr ? term : "") + ")");
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
    if (has_colors()) {
      start_color();
      bright_colours_ = COLORS >= 16;
    }
    return true;
  }

  void Redraw() {
    clear();
    if (have_shown_) Draw();
  }

  void Draw() {
    PrepareColourPairs();
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const Cell& cell = shown_.CellAt(row, column);
        const wchar_t glyph[2] = {static_cast<wchar_t>(GlyphFromCp437(cell.character)), L'\0'};
        cchar_t drawn;
        setcchar(&drawn, glyph, AttributesOf(cell), PairOf(cell), nullptr);
        mvadd_wch(row - 1, column - 1, &drawn);
      }
    }
    move(shown_.row() - 1, shown_.column() - 1);
    if (!shown_.cursor_visible()) {
      curs_set(0);
    } else {
      curs_set(shown_.cursor_shape() == CursorShape::kBlock ? 2 : 1);
    }
    refresh();
  }

  short CursesForeground(const Cell& cell) const {
    const short colour = kCursesColourOfDos[cell.foreground & 7];
    const bool bright = cell.foreground >= 8;
    return static_cast<short>(bright && bright_colours_ ? colour + 8 : colour);
  }

  static size_t PairKey(short foreground, uint8_t background) {
    return static_cast<size_t>(foreground) * 8 + (background & 7);
  }

  // Pairs are made as colour combinations first appear. A terminal with few pairs may run out
  // over a long session; then the table starts again, which is safe because every Show draws
  // every cell.
  void PrepareColourPairs() {
    if (!has_colors()) return;
    std::bitset<kPairKeys> needed;
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const Cell& cell = shown_.CellAt(row, column);
        needed.set(PairKey(CursesForeground(cell), cell.background));
      }
    }
    int missing = 0;
    for (size_t key = 0; key < kPairKeys; ++key) {
      if (needed[key] && pairs_[key] == 0) ++missing;
    }
    if (next_pair_ + missing > COLOR_PAIRS) {
      pairs_.fill(0);
      next_pair_ = 1;
    }
    for (size_t key = 0; key < kPairKeys; ++key) {
      if (!needed[key] || pairs_[key] != 0 || next_pair_ >= COLOR_PAIRS) continue;
      const short foreground = static_cast<short>(key / 8);
      const short background = kCursesColourOfDos[key % 8];
      init_pair(static_cast<short>(next_pair_), foreground, background);
      pairs_[key] = static_cast<short>(next_pair_++);
    }
  }

  attr_t AttributesOf(const Cell& cell) const {
    attr_t attributes = cell.blink ? A_BLINK : A_NORMAL;
    const bool bright = cell.foreground >= 8;
    if (bright && !bright_colours_) attributes |= A_BOLD;
    if (!has_colors() && cell.background != 0) attributes |= A_REVERSE;
    return attributes;
  }

  short PairOf(const Cell& cell) const {
    return has_colors() ? pairs_[PairKey(CursesForeground(cell), cell.background)] : 0;
  }

  // Terminals send Alt+letter as ESC and the letter. Alt with any other key is not a key of the
  // system and is dropped whole, and so is the rest of a sequence ncurses did not know (split
  // over a slow line, or a key its terminal description lacks): none of it may arrive as typing.
  std::optional<KeyStroke> KeyAfterEscape() {
    wint_t next = 0;
    const int status = ReadWithin(kAltLetterWaitMs, next);
    if (status == ERR) return kEscapeKey;
    if (status == KEY_CODE_YES) {
      if (next == KEY_RESIZE) {
        ungetch(KEY_RESIZE);
        return kEscapeKey;
      }
      return std::nullopt;
    }
    if (next == 27) {
      unget_wch(static_cast<wchar_t>(next));
      return kEscapeKey;
    }
    if (next == L'[') return KeyOfSequence("\x1b[");
    // ESC O starts the sequences of F1-F4 and the keypad; alone it is Alt+Shift+O.
    wint_t after = 0;
    if (next == L'O' && ReadWithin(kAltLetterWaitMs, after) != ERR) {
      return after <= 0x7E ? KeyOfSequence(std::string("\x1bO") + static_cast<char>(after))
                           : std::nullopt;
    }
    if (IsAsciiLetter(next)) {
      const char letter = static_cast<char>(next & ~static_cast<wint_t>(0x20));
      return NamedKey(std::string("ALT-") + letter);
    }
    return std::nullopt;
  }

  SCREEN* terminal_ = nullptr;
  bool failed_ = false;
  bool bright_colours_ = false;
  Screen shown_;
  bool have_shown_ = false;
  std::array<short, kPairKeys> pairs_{};
  int next_pair_ = 1;
};

}  // namespace

TerminalInfo ProbeTerminal() {
  TerminalInfo info;
  info.is_terminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
  if (!info.is_terminal) return info;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    info.rows = size.ws_row;
    info.columns = size.ws_col;
  }
  return info;
}

std::optional<std::string> TerminalCapabilityProblem(const std::optional<std::string>& term) {
  const std::string name = term.value_or("");
  bool usable = false;
  if (!name.empty()) {
    int error = 0;
    TERMINAL* previous = cur_term;
    if (setupterm(name.c_str(), STDOUT_FILENO, &error) == OK) {
      const char* cup = tigetstr("cup");
      usable = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && tigetflag("hc") <= 0;
      del_curterm(cur_term);
    }
    set_curterm(previous);
  }
  if (usable) return std::nullopt;
  return "tallyman needs a terminal with cursor addressing; TERM=" + name + " cannot do it";
}

std::string TerminalTooSmallMessage(const TerminalInfo& info) {
  return "The terminal must be at least " + std::to_string(kNeededColumns) + " columns by " +
         std::to_string(kNeededRows) + " rows; this one is " + std::to_string(info.columns) +
         " by " + std::to_string(info.rows) + ".";
}

std::unique_ptr<Console> MakeCursesConsole() { return std::make_unique<CursesConsole>(); }

}  // namespace platform
