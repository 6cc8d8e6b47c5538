/*
 * Tests for the point-net translations: the column layout of one entry, the reader that skips the
 * header, and the editor driven by scripted keys. Each editor test writes POINTNET.DAT into a
 * TestState directory with the current net set to 2:250. It runs EditPointNetTranslations until
 * the keys run out or it waits for one more, then checks the rewritten file or the screen.
 */
#include "billing/settings/point_net_translations.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

// The header line that the first-run setup writes. It is the editor's create entry, so every
// expected file begins with it.
const char kHeader[] = "                << New Translation Entry >>\r\n";

std::vector<std::string> Keys(std::initializer_list<std::string_view> parts) {
  std::vector<std::string> keys;
  // A part in angle brackets is a key name; any other part is typed a character at a time.
  for (std::string_view part : parts) {
    if (part.starts_with("<")) {
      // The brackets are dropped: "<ENTER>" has size 7, so substr(1, 5) gives the key name
      // "ENTER".
      keys.emplace_back(part.substr(1, part.size() - 2));
    } else {
      // Each character is its own key, so "17" becomes the keys "1" and "7".
      for (char c : part) keys.emplace_back(1, c);
    }
  }
  return keys;
}

TEST(PointNetEntry, ColumnsOfBossFakenetAndPointlist) {
  // The boss "2:250/17" is padded with 12 blanks to 20 columns and the fakenet "2:99" with 6
  // blanks to 10, so the pointlist starts in column 31. Its trailing blank is trimmed away on
  // decode.
  std::string line = "2:250/17            2:99      C:\\PNET\\POINTS.LST ";
  EXPECT_EQ(DecodePointNetEntry(line), (PointNetEntry{"2:250/17", "2:99", "C:\\PNET\\POINTS.LST"}));
  // Encoding pads boss and fakenet but trims the pointlist name at both ends.
  EXPECT_EQ(EncodePointNetEntry({"2:250/17", "2:99", " C:\\PNET\\POINTS.LST "}),
            "2:250/17            2:99      C:\\PNET\\POINTS.LST");
  // A line shorter than 20 columns still decodes, because Columns returns empty when a field
  // starts past the end.
  EXPECT_EQ(DecodePointNetEntry("2:250/17"), (PointNetEntry{"2:250/17", "", ""}));
}

TEST(ReadPointNetTranslations, SkipsTheHeaderLine) {
  TestState t;
  t.dir.Write(kPointNetFileName, std::string(kHeader) +
                                     "2:250/17            2:99      POINTS.LST\r\n"
                                     "1:105/4                       \r\n");
  std::vector<PointNetEntry> entries = ReadPointNetTranslations(t.state.data_dir);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (PointNetEntry{"2:250/17", "2:99", "POINTS.LST"}));
  EXPECT_EQ(entries[1], (PointNetEntry{"1:105/4", "", ""}));
  t.dir.Write(kPointNetFileName, kHeader);
  // A file holding only the header yields no entries.
  EXPECT_TRUE(ReadPointNetTranslations(t.state.data_dir).empty());
}

// With the current net 2:250, a bare node such as 17 is stored as 2:250/17. Checking that no keys
// are left fails any script whose keys were never read, such as a refusal that ended the editor
// early.
std::string RunEditor(const std::string& file, std::vector<std::string> keys) {
  TestState t(std::move(keys));
  t.state.current_net = {2, 250};
  t.dir.Write(kPointNetFileName, file);
  EditPointNetTranslations(t.state);
  EXPECT_EQ(t.console.keys_left(), 0u);
  return t.dir.Read(kPointNetFileName);
}

TEST(EditPointNetTranslations, AddsAndEditsEntries) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> keys;
    std::string added_line;
  } cases[] = {
      {"a boss node of the current net and a bare fakenet net", kHeader,
       Keys({"<ENTER>", "17", "<ENTER>", "<ENTER>", "99", "<ENTER>", "<ESC>"}),
       "2:250/17            2:99      "},
      {"a full address drops its point; a pointlist name", kHeader,
       Keys({"<ENTER>", "1:105/4.2", "<ENTER>", "c:\\pts\\p.lst", "<ENTER>", "3:7", "<ENTER>",
             "<ESC>"}),
       "1:105/4             3:7       c:\\pts\\p.lst"},
      {"a fakenet of zone 0 is no fakenet", kHeader,
       Keys({"<ENTER>", "17", "<ENTER>", "<ENTER>", "0:5", "<ENTER>", "<ESC>"}),
       "2:250/17                      "},
      {"UP at the pointlist goes back to the boss", kHeader,
       Keys({"<ENTER>", "17", "<ENTER>", "<UP>", "18", "<ENTER>", "<ENTER>", "<ENTER>", "<ESC>"}),
       "2:250/18                      "},
      {"UP at the fakenet goes back to the pointlist", kHeader,
       Keys(
           {"<ENTER>", "17", "<ENTER>", "<ENTER>", "<UP>", "p.lst", "<ENTER>", "<ENTER>", "<ESC>"}),
       "2:250/17                      p.lst"},
      {"ENTER on an entry edits it in place",
       std::string(kHeader) + "2:250/17            2:99      OLD.LST\r\n",
       Keys({"<DOWN>", "<ENTER>", "<ENTER>", "new.lst", "<ENTER>", "<ENTER>", "<ESC>"}),
       "2:250/17            2:99      new.lst"},
  };
  // Each case expects the header followed by exactly one stored line. A new entry comes from ENTER
  // on the header, and an edit comes from ENTER on an existing line, which loads its fields into
  // the prompts.
  for (const Case& c : cases) {
    EXPECT_EQ(RunEditor(c.file, c.keys), std::string(kHeader) + c.added_line + "\r\n") << c.what;
  }
}

// What every other address prompt refuses is refused here too, with the rule on the status line;
// the prompt opens again and what is typed then is stored.
TEST(EditPointNetTranslations, RefusesWhatIsNoAddressAndSaysWhy) {
  // Each bad boss is refused and the prompt reopens. The "17" typed next is what gets stored, so
  // exactly one entry follows the header.
  for (const char* boss : {"abc", "2:5020/1e3", "2:5020/99999", "0:5/1", "2:-1/3", "40000:1/1",
                           "1E99", ".3", "2:250/x"}) {
    EXPECT_EQ(RunEditor(kHeader, Keys({"<ENTER>", boss, "<ENTER>", "17", "<ENTER>", "<ENTER>",
                                       "<ENTER>", "<ESC>"})),
              std::string(kHeader) + "2:250/17                      \r\n")
        << boss;
  }
  // A fakenet with a slash, sign or letter fails the digits-and-colon check before any address is
  // read. Each refused value is followed by 99, which is stored as 2:99.
  for (const char* fakenet :
       {"abc", "1e3", "99999", "2:99999", "-5", "2:5/3", "0:abc", "2.5", ":5", "5:"}) {
    EXPECT_EQ(RunEditor(kHeader, Keys({"<ENTER>", "17", "<ENTER>", "<ENTER>", fakenet, "<ENTER>",
                                       "99", "<ENTER>", "<ESC>"})),
              std::string(kHeader) + "2:250/17            2:99      \r\n")
        << fakenet;
  }
  struct Case {
    std::vector<std::string> keys;
    const char* rule;
  } cases[] = {
      {Keys({"<ENTER>", "abc", "<ENTER>"}), "Type the bossnode as zone:net/node"},
      {Keys({"<ENTER>", "17", "<ENTER>", "<ENTER>", "1e3", "<ENTER>"}),
       "Type the fakenet as a net (0-32767) or zone:net"},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    t.state.current_net = {2, 250};
    t.dir.Write(kPointNetFileName, kHeader);
    // The editor runs only until it waits for an unscripted key, so the refusal is still shown on
    // row 25 and nothing has been written yet.
    testing_support::RunToKeyWait([&] { EditPointNetTranslations(t.state); });
    EXPECT_NE(t.state.screen.RowText(25).find(c.rule), std::string::npos)
        << t.state.screen.RowText(25);
    EXPECT_EQ(t.dir.Read(kPointNetFileName), kHeader);
  }
}

TEST(EditPointNetTranslations, AbandonedEntriesLeaveTheFileAlone) {
  const std::string file = std::string(kHeader) + "2:250/17            2:99      OLD.LST\r\n";
  // The four ways to abandon are ESC at the boss prompt, ENTER on an empty boss, ESC at the
  // pointlist prompt, and ESC at the fakenet prompt of an existing entry after it was changed.
  for (std::vector<std::string> keys :
       {Keys({"<ENTER>", "<ESC>", "<ESC>"}), Keys({"<ENTER>", "<ENTER>", "<ESC>"}),
        Keys({"<ENTER>", "17", "<ENTER>", "<ESC>", "<ESC>"}),
        Keys({"<DOWN>", "<ENTER>", "18", "<ENTER>", "x.lst", "<ENTER>", "<ESC>", "<ESC>"})}) {
    EXPECT_EQ(RunEditor(file, keys), file);
  }
}

TEST(EditPointNetTranslations, DeletesWithDButNeverTheHeader) {
  const std::string line2 = "2:250/17            2:99      A.LST\r\n";
  const std::string line3 = "2:250/18                      B.LST\r\n";
  const std::string file = std::string(kHeader) + line2 + line3;
  // These key names are passed bare rather than through Keys. D on the header deletes nothing.
  EXPECT_EQ(RunEditor(file, {"D", "ESC"}), file);
  // Two DOWNs reach the third line, and a lower-case d deletes it.
  EXPECT_EQ(RunEditor(file, {"DOWN", "DOWN", "d", "ESC"}), std::string(kHeader) + line2);
}

TEST(EditPointNetTranslations, PromptsInTheirBoxThenTheListComesBack) {
  TestState t(Keys({"<ENTER>", "17", "<ENTER>"}));
  t.state.current_net = {2, 250};
  t.dir.Write(kPointNetFileName, kHeader);
  testing_support::RunToKeyWait([&] { EditPointNetTranslations(t.state); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(7, 30, 21), "POINT-NET TRANSLATION");
  // The accepted boss is printed at column 34 after the 27-character prompt, padded to 20 columns,
  // which makes 47 characters.
  EXPECT_EQ(screen.TextAt(18, 7, 47), "Enter the primary address: 2:250/17            ");
  EXPECT_EQ(screen.TextAt(19, 7, 37), "Enter the private nodelist filename: ");
  EXPECT_EQ(screen.CellAt(19, 7).foreground, 11);
  EXPECT_NE(screen.RowText(25).find("private nodelist (if any)"), std::string::npos);

  TestState done(Keys({"<ENTER>", "17", "<ENTER>", "<ENTER>", "<ENTER>"}));
  done.state.current_net = {2, 250};
  done.dir.Write(kPointNetFileName, kHeader);
  testing_support::RunToKeyWait([&] { EditPointNetTranslations(done.state); });
  EXPECT_EQ(done.state.screen.TextAt(10, 11, 20), "2:250/17            ");
  // After storing, the page saved before the prompts is copied back, so the prompt box is gone and
  // the new entry shows in the list at row 10.
  EXPECT_EQ(done.state.screen.RowText(18).substr(0, 40), std::string(40, ' '));
}

}  // namespace
}  // namespace billing
