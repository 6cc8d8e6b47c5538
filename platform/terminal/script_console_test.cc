/*
 * Checks ScriptConsole's key script: keys come out in order across the constructor and AddKeys,
 * unknown names are refused when the script is given, and ScriptExhausted follows the last key.
 */
#include "platform/terminal/script_console.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/terminal/keys.h"

namespace platform {
namespace {

TEST(ScriptConsole, GivesTheKeysInScriptOrder) {
  ScriptConsole console({"F1", "a", "ALT-X"});
  // AddKeys appends after the constructor's three keys, so all five come out as one script.
  console.AddKeys({"ENTER", "ALT"});
  EXPECT_EQ(console.keys_left(), 5u);
  std::vector<std::string> names;
  while (console.keys_left() > 0) names.push_back(KeyName(console.WaitKey()));
  EXPECT_EQ(names, (std::vector<std::string>{"F1", "a", "ALT-X", "ENTER", "ALT"}));
}

TEST(ScriptConsole, RefusesUnknownNamesWhenGiven) {
  EXPECT_THROW(ScriptConsole({"ENTER", "ENTR"}), std::invalid_argument);
  ScriptConsole console({"a"});
  // "b" is a known name but "NOPE" is not; AddKeys checks the whole list before inserting any of
  // it.
  EXPECT_THROW(console.AddKeys({"b", "NOPE"}), std::invalid_argument);
  EXPECT_EQ(console.keys_left(), 1u) << "a refused list adds none of its keys";
}

TEST(ScriptConsole, ThrowsWhenTheScriptRunsOut) {
  ScriptConsole console({"ESC"});
  EXPECT_EQ(console.WaitKey(), (KeyStroke{27, 0, false}));
  EXPECT_THROW(console.WaitKey(), ScriptExhausted);
  // next_key_ stays at the end of the script, so every further wait throws as well.
  EXPECT_THROW(console.WaitKey(), ScriptExhausted);
  EXPECT_THROW(ScriptConsole().WaitKey(), ScriptExhausted);
}

}  // namespace
}  // namespace platform
