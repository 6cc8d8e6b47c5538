/*
 * Checks line splitting, appending with CRLF, and the failure codes of reading a missing file or a
 * path through a plain file, each in a fresh temporary directory.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(SplitTextLines, LineEndsAndEndOfText) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitTextLines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitTextLines("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitTextLines("a\r\nb"), (Lines{"a", "b"}));
  // The 0x1A right after the last CRLF ends the text, so no further line appears.
  EXPECT_EQ(SplitTextLines("a\r\n\x1a"), (Lines{"a"}));
  EXPECT_EQ(SplitTextLines("a\r\n\x1aignored\r\n"), (Lines{"a"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitTextLines(""), Lines{});
}

TEST(AppendTextLine, CreatesAndAppendsWithCrLf) {
  testing_support::TempDir dir;
  AppendTextLine(dir.File("LOG"), "one");
  // Each call opens and closes the file, so the second line lands after the first.
  AppendTextLine(dir.File("LOG"), "two");
  EXPECT_EQ(dir.Read("LOG"), "one\r\ntwo\r\n");
}

TEST(ReadTextLines, MissingFileIsFileNotFound) {
  testing_support::TempDir dir;
  try {
    ReadTextLines(dir.File("MISSING"));
    // Reaching FAIL means no Failure was thrown.
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kFileNotFound);
  }
}

TEST(ReadTextLines, MissingDirectoryIsAFailureToo) {
  testing_support::TempDir dir;
  dir.Write("plain", "x");
  try {
    // "plain" is a file, so the path below it names a directory that cannot exist, which is
    // kPathNotFound rather than kFileNotFound.
    ReadTextLines(dir.File("plain/below"));
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kPathNotFound);
  }
}

}  // namespace
}  // namespace platform
