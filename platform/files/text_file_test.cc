/*
 * Exercises the text-file helpers on real files in a temporary directory: how SplitTextLines
 * breaks bytes into lines, how AppendTextLine, AppendBytes and a held AppendFile add CR LF
 * entries, close a line an earlier run left open and cut a torn write back off, and which failure
 * codes a missing file or directory gives. File size limits placed around single appends make
 * those appends fall short, so the cut-back path runs without a full disk.
 */
#include "platform/files/text_file.h"

#include <gtest/gtest.h>

#include "platform/files/failure.h"
#include "testing/file_size_limit.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(SplitTextLines, LineEndsAndEndOfText) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitTextLines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitTextLines("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitTextLines("a\r\nb"), (Lines{"a", "b"}));
  // The ^Z byte ends the text even right after a line end, and anything after it is never read.
  EXPECT_EQ(SplitTextLines("a\r\n\x1a"), (Lines{"a"}));
  EXPECT_EQ(SplitTextLines("a\r\n\x1aignored\r\n"), (Lines{"a"}));
  // An empty line between two line ends is kept as an empty string.
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
  // No bytes give no lines at all, not one empty line.
  EXPECT_EQ(SplitTextLines(""), Lines{});
}

TEST(AppendTextLine, CreatesAndAppendsWithCrLf) {
  testing_support::TempDir dir;
  AppendTextLine(dir.File("LOG"), "one");
  AppendTextLine(dir.File("LOG"), "two");
  EXPECT_EQ(dir.Read("LOG"), "one\r\ntwo\r\n");
}

// A power cut in the middle of an append leaves half a line: the next line starts on a line of
// its own instead of being joined onto it, also when the file is held open for many lines.
TEST(AppendTextLine, ClosesALastLineLeftWithoutItsLineEnd) {
  struct Case {
    std::string before;
    std::string after;
  };
  // Each case is the content before one appended "new" line and the content after it. A file
  // ending in a lone CR, as in the last case, counts as a line left open, because only a last byte
  // of LF closes it.
  const Case cases[] = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\n", "old\nnew\r\n"},
      {"old\r\nhalf a li", "old\r\nhalf a li\r\nnew\r\n"},
      {"old\r\nhalf\r", "old\r\nhalf\r\r\nnew\r\n"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    if (!c.before.empty()) dir.Write("LOG", c.before);
    AppendTextLine(dir.File("LOG"), "new");
    EXPECT_EQ(dir.Read("LOG"), c.after) << "after " << testing::PrintToString(c.before);
    // However the file ended before, the appended line must come out as its own last line.
    EXPECT_EQ(SplitTextLines(dir.Read("LOG")).back(), "new");

    // The held file checks the last byte only at its first AppendLine, so "next" follows with no
    // extra line end.
    if (!c.before.empty()) dir.Write("HELD", c.before);
    AppendFile held(dir.File("HELD"));
    held.AppendLine("new");
    held.AppendLine("next");
    held.Close();
    EXPECT_EQ(dir.Read("HELD"), c.after + "next\r\n")
        << "held " << testing::PrintToString(c.before);
  }
}

TEST(AppendBytes, CreatesAndAppendsTheBytesAsGiven) {
  testing_support::TempDir dir;
  AppendBytes(dir.File("QUEUE"), "one\r\ntwo\r\n");
  AppendBytes(dir.File("QUEUE"), "three\r\n");
  EXPECT_EQ(dir.Read("QUEUE"), "one\r\ntwo\r\nthree\r\n");
}

TEST(AppendBytes, AShortWriteIsCutBackAndReportedAsAFullDisk) {
  testing_support::TempDir dir;
  dir.Write("QUEUE", "old entry\r\n");
  try {
    // The file already holds 11 bytes, so a limit of 15 lets only 4 of the 13 new bytes in; that
    // short write is truncated back to 11 bytes and reported as a full disk.
    testing_support::ScopedFileSizeLimit limit(15);
    AppendBytes(dir.File("QUEUE"), "a new entry\r\n");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kDiskFull);
  }
  // A second append after the failure must start right after the old entry, with no torn bytes
  // before it.
  EXPECT_EQ(dir.Read("QUEUE"), "old entry\r\n");
  AppendBytes(dir.File("QUEUE"), "next\r\n");
  EXPECT_EQ(dir.Read("QUEUE"), "old entry\r\nnext\r\n");
}

TEST(AppendBytes, AWriteThatStoresNothingLeavesTheFile) {
  testing_support::TempDir dir;
  dir.Write("QUEUE", "old entry\r\n");
  try {
    // With the limit at the 11 bytes already stored, not one byte fits, so the write fails
    // outright; only a nonzero code is checked, and there is nothing to cut back.
    testing_support::ScopedFileSizeLimit limit(11);
    AppendBytes(dir.File("QUEUE"), "a new entry\r\n");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_NE(failure.code(), 0);
  }
  EXPECT_EQ(dir.Read("QUEUE"), "old entry\r\n");
}

// Held open for many lines, each appended with one write as AppendBytes appends it: a short
// write is cut back off, and the lines after it go on from the old end.
TEST(AppendFile, AppendsEachLineWithOneWriteThroughOneOpen) {
  testing_support::TempDir dir;
  dir.Write("LOG", "old line\r\n");
  AppendFile log(dir.File("LOG"));
  log.AppendLine("first");
  try {
    // The file holds 17 bytes after "first", so only 5 of the 22 bytes of the next line fit, and
    // those 5 are cut back off.
    testing_support::ScopedFileSizeLimit limit(22);
    log.AppendLine("a line the disk cuts");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kDiskFull);
  }
  // This append runs after the limit has ended and goes through the same open descriptor.
  log.Append("second\r\n");
  log.Close();
  EXPECT_EQ(dir.Read("LOG"), "old line\r\nfirst\r\nsecond\r\n");
}

TEST(ReadTextLines, MissingFileIsFileNotFound) {
  testing_support::TempDir dir;
  try {
    ReadTextLines(dir.File("MISSING"));
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kFileNotFound);
  }
}

TEST(ReadTextLines, MissingDirectoryIsAFailureToo) {
  testing_support::TempDir dir;
  dir.Write("plain", "x");
  try {
    // A plain file used as a directory in the path must give the path code, not the file code.
    ReadTextLines(dir.File("plain/below"));
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kPathNotFound);
  }
}

}  // namespace
}  // namespace platform
