/*
 * Checks key decoding from terminal bytes: each sequence common terminals send for a named key
 * must decode to that name, sequences no key is named for must decode to nothing, and
 * IsWholeEscapeSequence must tell where a sequence ends.
 */
#include "platform/terminal_input.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace platform {
namespace {

// The bytes of common terminals (xterm, VT220, the Linux console) for the keys of the system.
TEST(KeyFromTerminalInput, NamesTheKeysOfCommonTerminals) {
  // bytes is a C string, so no case can hold a zero byte; name is the KeyName the decoded key must
  // have.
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
    // ASSERT ends this case when no key comes back, before *key is read on the next line.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(KeyName(*key), c.name);
  }
}

// Keys without a name in the system are dropped whole: none of their bytes becomes typing.
TEST(KeyFromTerminalInput, DropsKeysWithoutAName) {
  // A modified arrow (parameters with a semicolon), numbers no key has, a bare final letter and
  // ESC with a digit must all give no key, not a typed character.
  for (const char* bytes : {"\x1b[1;5D", "\x1b[1;2A", "\x1b[25~", "\x1b[M", "\x1b[99x",
                            "\x1b"
                            "1",
                            "\x1b[200~"}) {
    // bytes + 1 skips the ESC, so the failure message prints only the readable rest of the
    // sequence.
    EXPECT_FALSE(KeyFromTerminalInput(bytes).has_value()) << bytes + 1;
  }
}

// A sequence is not whole while more bytes must come: ESC alone, ESC [, ESC O, ESC [ [ and
// parameters still waiting for a final byte.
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
