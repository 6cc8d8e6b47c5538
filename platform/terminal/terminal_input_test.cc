#include "platform/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/terminal/keys.h"

namespace platform {
namespace {

// The bytes of common terminals (xterm, VT220, the Linux console) for the keys of the system.
TEST(KeyFromTerminalInput, NamesTheKeysOfCommonTerminals) {
  struct Case {
    const char* bytes;
    const char* name;
  } cases[] = {
      {"y", "y"},
      {"Y", "Y"},
      {"\r", "ENTER"},
      {"\n", "ENTER"},
      {"\x7f", "BACKSPACE"},
      {"\t", "TAB"},
      {"\x1b", "ESC"},
      {"\x1b\x1b", "ESC"},
      {"\x1b[A", "UP"},
      {"\x1b[B", "DOWN"},
      {"\x1b[C", "RIGHT"},
      {"\x1b[D", "LEFT"},
      {"\x1bOA", "UP"},
      {"\x1b[H", "HOME"},
      {"\x1b[F", "END"},
      {"\x1b[1~", "HOME"},
      {"\x1b[4~", "END"},
      {"\x1b[2~", "INSERT"},
      {"\x1b[3~", "DELETE"},
      {"\x1b[5~", "PAGEUP"},
      {"\x1b[6~", "PAGEDOWN"},
      {"\x1bOP", "F1"},
      {"\x1bOS", "F4"},
      {"\x1b[[A", "F1"},
      {"\x1b[[E", "F5"},
      {"\x1b[15~", "F5"},
      {"\x1b[21~", "F10"},
      {"\x1b[24~", "F12"},
      {"\x1b[Z", "BACKTAB"},
      {"\x1bx", "ALT-X"},
      {"\x1bQ", "ALT-Q"},
  };
  for (const Case& c : cases) {
    std::optional<KeyStroke> key = KeyFromTerminalInput(c.bytes);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(KeyName(*key), c.name);
  }
}

// Keys without a name in the system are dropped whole: none of their bytes becomes typing.
TEST(KeyFromTerminalInput, DropsKeysWithoutAName) {
  for (const char* bytes :
       {"\x1b[1;5D", "\x1b[1;2A", "\x1b[25~", "\x1b[M", "\x1b[99x",
        "\x1b"
        "1",
        "\x1b[200~", "\x1b[99999999999~", "\x1b[2147483648~", "\x1b[-2~", "\x1b[+2~", "\x1b[~"}) {
    EXPECT_FALSE(KeyFromTerminalInput(bytes).has_value()) << bytes + 1;
  }
}

// Bytes as a terminal sends them, the next one each time the reader asks; what is left over is
// what the next key read would get.
struct ByteFeed {
  std::string bytes;
  std::optional<char> operator()() {
    if (bytes.empty()) return std::nullopt;
    char next = bytes.front();
    bytes.erase(0, 1);
    return next;
  }
};

TEST(ReadEscapeSequenceKey, ReadsAKeyWholeAndDropsAnUnknownOneWhole) {
  struct Case {
    std::string after_escape;
    const char* name;  // nullptr: dropped
    std::string left;
  } cases[] = {
      {"[15~x", "F5", "x"},
      {"", "ESC", ""},
      {"x", "ALT-X", ""},
      {"[99999999999~x", nullptr, "x"},
      // Longer than any key: read to its end all the same, and none of it becomes typing.
      {"[" + std::string(100, '9') + "~x", nullptr, "x"},
      {"[" + std::string(100, '1') + "A", nullptr, ""},
      {"[1;" + std::string(60, '5') + "D2", nullptr, "2"},
  };
  for (const Case& c : cases) {
    ByteFeed feed{c.after_escape};
    std::optional<KeyStroke> key = ReadEscapeSequenceKey("\x1b", [&feed] { return feed(); });
    if (c.name == nullptr) {
      EXPECT_FALSE(key.has_value()) << c.after_escape;
    } else {
      ASSERT_TRUE(key.has_value()) << c.after_escape;
      EXPECT_EQ(KeyName(*key), c.name);
    }
    EXPECT_EQ(feed.bytes, c.left) << c.after_escape;
  }
}

TEST(IsWholeEscapeSequence, KnowsWhereASequenceEnds) {
  struct Case {
    const char* bytes;
    bool whole;
  } cases[] = {
      {"\x1b", false},    {"\x1b[", false},  {"\x1b[1", false},   {"\x1b[15", false},
      {"\x1b[15~", true}, {"\x1b[A", true},  {"\x1b[1;5D", true}, {"\x1bO", false},
      {"\x1bOP", true},   {"\x1b[[", false}, {"\x1b[[A", true},   {"\x1bx", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWholeEscapeSequence(c.bytes), c.whole) << c.bytes + 1;
}

}  // namespace
}  // namespace platform
