/*
 * Table-driven tests of command-line parsing, each built through Line from argument vectors the
 * way a shell would pass them. They cover whole-word keyword matching, the path slot after a bare
 * DATA: or SCAN:, the fallback order for directories and how backslashes are appended.
 */
#include "tracker/command_line.h"

#include <gtest/gtest.h>

namespace tracker {
namespace {

TrackerCommandLine Line(std::vector<std::string> words) { return CommandLineFromArguments(words); }

TEST(CommandLineFromArguments, KeepsTheTypedCaseBesideTheUpperCasedLine) {
  // The leading blanks of the first argument are dropped, while inner case survives in typed.
  TrackerCommandLine line = Line({"  scan:/home/Fido/in", "Show"});
  EXPECT_EQ(line.typed, "scan:/home/Fido/in Show");
  EXPECT_EQ(line.upper, "SCAN:/HOME/FIDO/IN SHOW");
}

// Help words count only as whole words: -H inside a path or tag, and "/HELP", do not. An empty
// argument list is not a help request.
TEST(IsHelpRequest, OnlyWholeWords) {
  struct Case {
    std::vector<std::string> words;
    bool help;
  } cases[] = {
      {{"/?"}, true},
      {{"/h"}, true},
      {{"-H"}, true},
      {{"-?"}, true},
      {{"SCAN", "/H"}, true},
      {{"DELETE:FISH", "-h"}, true},
      {{"DATA:/home/fido"}, false},
      {{"SCAN:/var/-h/in"}, false},
      {{"DELETE:FISH-H"}, false},
      {{"/HELP"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the typed line identifies a failing case.
    EXPECT_EQ(IsHelpRequest(Line(c.words)), c.help) << Line(c.words).typed;
  }
}

// A keyword is a word of its own; a path or a tag that merely holds one asks for nothing.
TEST(HasKeyword, WholeWordsOnlyNeverInsideAPath) {
  // The bare-keyword rows show that the word after "DATA:" or "SCAN:" is taken as a path even when
  // it spells a keyword, and that an empty argument between them does not use up that slot.
  struct Case {
    std::vector<std::string> words;
    const char* keyword;
    bool found;
  } cases[] = {
      {{"DATA:/home/scanner"}, "SCAN", false},
      {{"DATA:/home/scanner"}, "DATA:", true},
      {{"DATA:/srv/scanner", "SHOW"}, "SCAN", false},
      {{"DATA:/srv/scanner", "SHOW"}, "SHOW", true},
      {{"SCAN:/var/show"}, "SHOW", false},
      {{"SCAN:/var/show"}, "SCAN", true},
      {{"SCAN:/var/show"}, "SCAN:", true},
      {{"scan"}, "SCAN", true},
      {{"show"}, "SHOW", true},
      {{"SCAN:"}, "SCAN", true},
      {{"RESCAN"}, "SCAN", false},
      {{"SHOWALL"}, "SHOW", false},
      {{"DATA:/srv"}, "SCAN", false},
      {{"/srv/SCAN:/in"}, "SCAN", false},
      {{"DATA:/srv/DELETE:FISH"}, "DELETE:", false},
      // The word after a bare DATA: or SCAN: is its path.
      {{"DATA:", "scan"}, "SCAN", false},
      {{"SCAN:", "", "show"}, "SHOW", false},
      {{"SCAN:", "/in", "SHOW"}, "SHOW", true},
      {{"data:", "/srv", "scan"}, "SCAN", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasKeyword(Line(c.words), c.keyword), c.found)
        << Line(c.words).typed << " / " << c.keyword;
  }
}

// DATA: wins over TALLYMAN, and TALLYMAN over the current directory. A DATA: value that trims to
// nothing falls back, so {"DATA:", " "} with no TALLYMAN gives "".
TEST(TrafficDataDirectory, DataPathThenTallymanThenCurrentDirectory) {
  struct Case {
    std::vector<std::string> words;
    const char* tallyman;
    const char* directory;
  } cases[] = {
      {{}, "C:\\NET", "C:\\NET\\"},
      {{}, "C:\\NET\\", "C:\\NET\\\\"},  // TALLYMAN always gets its backslash
      {{}, "/home/Fido/tm", "/home/Fido/tm\\"},
      {{"DATA:C:\\NET\\"}, nullptr, "C:\\NET\\"},
      {{"DATA:", "", "/home/Fido/data", "SCAN"}, "/srv", "/home/Fido/data\\"},
      {{"scan", "data:/home/Fido/Data"}, nullptr, "/home/Fido/Data\\"},
      {{"DATA:"}, "/srv/tm", "/srv/tm\\"},
      {{"DATA:", " "}, nullptr, ""},
      {{}, nullptr, ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrafficDataDirectory(Line(c.words), c.tallyman), c.directory) << Line(c.words).typed;
  }
}

// A bare "SCAN" gives no path, because PacketDirectory asks for the word "SCAN:".
TEST(PacketDirectory, ScanPathAlwaysGetsItsBackslash) {
  struct Case {
    std::vector<std::string> words;
    const char* directory;
  } cases[] = {
      {{"SCAN"}, ""},
      {{"SCAN:"}, ""},
      {{"SCAN:C:\\MAIL"}, "C:\\MAIL\\"},
      {{"SCAN:C:\\MAIL\\"}, "C:\\MAIL\\\\"},
      {{"scan:/var/Spool/In", "show"}, "/var/Spool/In\\"},
      {{"SHOW", "SCAN:", "", "/in"}, "/in\\"},
      {{"DATA:/srv/scan:/x", "SHOW"}, ""},  // no SCAN: word at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PacketDirectory(Line(c.words)), c.directory) << Line(c.words).typed;
  }
}

TEST(DeleteTag, AllTheRestOfTheLineAsTyped) {
  EXPECT_EQ(DeleteTag(Line({"DELETE:BOATS", "SCAN"})), "BOATS SCAN");
  // Case is kept and the surrounding blanks are trimmed.
  EXPECT_EQ(DeleteTag(Line({"delete:", " fido.General "})), "fido.General");
  // A present keyword with nothing after it yields an empty tag, not nullopt.
  EXPECT_EQ(DeleteTag(Line({"DELETE:", "  "})), "");
  EXPECT_EQ(DeleteTag(Line({"SCAN"})), std::nullopt);
  // "delete:" inside a DATA: path is not a word of its own.
  EXPECT_EQ(DeleteTag(Line({"DATA:/srv/delete:fish"})), std::nullopt);
}

TEST(TrackerLogDirectory, TallymanOrTheCurrentDirectory) {
  // The backslash is always appended.
  EXPECT_EQ(TrackerLogDirectory("/home/Fido/tm"), "/home/Fido/tm\\");
  EXPECT_EQ(TrackerLogDirectory(""), "");
  EXPECT_EQ(TrackerLogDirectory(nullptr), "");
}

}  // namespace
}  // namespace tracker
