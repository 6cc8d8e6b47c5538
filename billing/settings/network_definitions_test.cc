/*
 * Tests the network definitions codec, lookup and editor, and the size limit the file shares with
 * the point-net translations. Each test writes the file into a TestState's data directory, then
 * checks a returned value, the rewritten file or the screen. Editor runs script their keys, and
 * RunEditor fails any run that leaves a key unread.
 */
#include "billing/settings/network_definitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "billing/frame/state_testing.h"
#include "billing/settings/point_net_translations.h"
#include "platform/files/failure.h"
#include "platform/files/file_limits.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

// A first-run file: a header line whose 14 name columns are blank, so its name decodes empty, then
// one Fidonet line, each ended by CR LF.
const char kFirstRun[] =
    "              << Create a New Network >>\r\n"
    "Fidonet       C:\\NETWORK\\NODELIST\\NODELIST\r\n";

TEST(NetworkDefinition, ColumnsOneToFourteenHoldTheName) {
  // Columns 1 to 14 give the name and the rest the spec, both trimmed: Fidonet plus 7 blanks fill
  // the 14 columns, and the blanks after the path are dropped.
  EXPECT_EQ(DecodeNetworkDefinition("Fidonet       C:\\NETWORK\\NODELIST\\NODELIST  "),
            (NetworkDefinition{"Fidonet", "C:\\NETWORK\\NODELIST\\NODELIST"}));
  EXPECT_EQ(DecodeNetworkDefinition("ALTERNET"), (NetworkDefinition{"ALTERNET", ""}));
  // Encoding pads the name to 14 columns and trims the spec; a 16-character name is cut to its
  // first 14, so ALTERNETWORKNA runs straight into X.
  EXPECT_EQ(EncodeNetworkDefinition({"ALTERNETWORKN", " D:\\ALT "}), "ALTERNETWORKN D:\\ALT");
  EXPECT_EQ(EncodeNetworkDefinition({"ALTERNETWORKNAME", "X"}), "ALTERNETWORKNAX");
}

TEST(LookupNetworkNodelist, MatchesTheNameWithoutCaseOrBlanks) {
  TestState t;
  t.dir.Write(kNetworkDefinitionFileName, kFirstRun);
  for (const char* name : {"fidonet", "FIDONET", "  Fidonet "}) {
    EXPECT_EQ(LookupNetworkNodelist(t.state.data_dir, name), "C:\\NETWORK\\NODELIST\\NODELIST");
  }
  EXPECT_EQ(LookupNetworkNodelist(t.state.data_dir, "Fido"), "");
  // The header's blank name columns never answer a net without a network name.
  EXPECT_EQ(LookupNetworkNodelist(t.state.data_dir, ""), "");
}

TEST(LookupNetworkNodelist, AMatchWithoutASpecDoesNotStopTheSearch) {
  TestState t;
  // The bare ALTERNET line matches but has no spec; the lower-case line is the first match that
  // has one, so it wins over the later E:\LATER line.
  t.dir.Write(kNetworkDefinitionFileName, std::string(kFirstRun) +
                                              "ALTERNET\r\n"
                                              "alternet      D:\\ALT\\NODELIST\r\n"
                                              "ALTERNET      E:\\LATER\r\n");
  EXPECT_EQ(LookupNetworkNodelist(t.state.data_dir, "AlterNet"), "D:\\ALT\\NODELIST");
}

TEST(LookupNetworkNodelist, AMissingFileIsAFailure) {
  TestState t;
  try {
    // An absent file throws instead of reading as a file with no networks.
    LookupNetworkNodelist(t.state.data_dir, "FIDONET");
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), platform::kFileNotFound);
  }
}

// DOMAIN.DAT and POINTNET.DAT hold a few lines: one of 4 GiB (sparse) is refused unread by every
// reader and editor of it, naming it, and left as it is.
TEST(NetworkDefinitionFiles, AHugeFileIsRefusedUnreadByEveryReader) {
  struct Case {
    const char* file;
    std::function<void(BillingState&)> read;
  } cases[] = {
      {kNetworkDefinitionFileName,
       [](BillingState& state) { LookupNetworkNodelist(state.data_dir, "FIDONET"); }},
      {kNetworkDefinitionFileName, EditNetworkDefinitions},
      {kPointNetFileName, [](BillingState& state) { ReadPointNetTranslations(state.data_dir); }},
      {kPointNetFileName, EditPointNetTranslations},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // One ESC lets an editor that did open the file return, so the ADD_FAILURE below is what
    // reports it.
    TestState t({"ESC"});
    t.state.current_net = {2, 250};
    t.dir.Write(c.file, "");
    // 4 << 30 gives the 4294967296 bytes named in the message, past its 1048576-byte limit;
    // resize_file grows the empty file without writing to it.
    const int64_t length = int64_t{4} << 30;
    std::filesystem::resize_file(t.dir.File(c.file), static_cast<uintmax_t>(length));
    try {
      c.read(t.state);
      ADD_FAILURE() << "read";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.code(), platform::kFileTooLarge);
      EXPECT_EQ(failure.Subject(), t.dir.File(c.file) + ": 4294967296 bytes, more than 1048576");
    }
    EXPECT_EQ(t.dir.Size(c.file), length);
  }
}

struct EditorRun {
  std::string file;
  std::string screen;
};

EditorRun RunEditor(const std::string& file, std::vector<std::string> keys) {
  TestState t(std::move(keys));
  t.dir.Write(kNetworkDefinitionFileName, file);
  EditNetworkDefinitions(t.state);
  EXPECT_EQ(t.console.keys_left(), 0u);
  return {t.dir.Read(kNetworkDefinitionFileName), t.state.screen.Dump()};
}

TEST(EditNetworkDefinitions, AddsOnTheHeaderLineWithTheNameCutTo13) {
  // The highlight starts on the header, so ENTER creates. The editor keeps 13 characters of the
  // name, one fewer than the 14 that encoding allows, and the path keeps the case it was typed in;
  // the new line goes after the last one.
  EditorRun run = RunEditor(kFirstRun, Keys({{"ENTER"},
                                             Typed("ALTERNETWORKNAME"),
                                             {"ENTER"},
                                             Typed("d:\\alt\\nodelist"),
                                             {"ENTER", "ESC"}}));
  EXPECT_EQ(run.file, std::string(kFirstRun) + "ALTERNETWORKN d:\\alt\\nodelist\r\n");
}

TEST(EditNetworkDefinitions, EditsALineInPlace) {
  EditorRun run =
      RunEditor(std::string(kFirstRun) + "Alternet      D:\\ALT\r\n",
                Keys({{"DOWN", "DOWN", "ENTER", "ENTER"}, Typed("E:\\NL"), {"ENTER", "ESC"}}));
  EXPECT_EQ(run.file, std::string(kFirstRun) + "Alternet      E:\\NL\r\n");
}

TEST(EditNetworkDefinitions, AbandonedEntriesLeaveTheFileAlone) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  } cases[] = {
      {"ESC at the name", {"ENTER", "ESC", "ESC"}},
      {"an empty name", {"ENTER", "ENTER", "ESC"}},
      {"ESC at the nodelist path", Keys({{"ENTER"}, Typed("Alt"), {"ENTER", "ESC", "ESC"}})},
      {"an emptied spec", {"DOWN", "ENTER", "ENTER", "DELETE", "ENTER", "ESC"}},
  };
  // Each abandoned entry leaves the file byte for byte as it was; in the last case, emptying the
  // Fidonet spec neither stores an empty spec nor deletes the line.
  for (const Case& c : cases) {
    EXPECT_EQ(RunEditor(kFirstRun, c.keys).file, kFirstRun) << c.what;
  }
}

TEST(EditNetworkDefinitions, DeletesWithDButNeverTheHeader) {
  const std::string three = std::string(kFirstRun) + "Alternet      D:\\ALT\r\n";
  EXPECT_EQ(RunEditor(three, {"d", "ESC"}).file, three);
  EXPECT_EQ(RunEditor(three, {"DOWN", "DOWN", "d", "ESC"}).file, kFirstRun);
  // Upper-case D deletes too, and the header line remains once every network line is gone.
  EXPECT_EQ(RunEditor(three, {"DOWN", "D", "DOWN", "D", "ESC"}).file,
            "              << Create a New Network >>\r\n");
}

TEST(EditNetworkDefinitions, DrawsItsBoxAndClearsThePromptsAfterAnEntry) {
  TestState t(Keys({{"ENTER"}, Typed("Alt"), {"ENTER"}, Typed("X"), {"ENTER"}}));
  t.dir.Write(kNetworkDefinitionFileName, kFirstRun);
  // RunToKeyWait stops once the editor waits for a key past the scripted ones, so the screen is
  // read while the editor is still open.
  testing_support::RunToKeyWait([&] { EditNetworkDefinitions(t.state); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(11, 30, 19), "NETWORK DEFINITIONS");
  EXPECT_EQ(screen.CharAt(12, 10), 0xC3);
  EXPECT_EQ(screen.CharAt(12, 70), 0xB4);
  EXPECT_EQ(screen.TextAt(13, 12, 20), "              << Cre");
  // Entries take one row each from row 13, so the new third line is on row 15, drawn as its
  // encoded text: the name padded to 14 columns, then the spec.
  EXPECT_EQ(screen.TextAt(15, 12, 17), "Alt           X  ");
  // Rows 20 to 24 are blank again because the name and path prompts were cleared once the entry
  // was stored.
  for (int row = 20; row <= 24; ++row) EXPECT_EQ(screen.RowText(row), std::string(80, ' '));
  EXPECT_NE(screen.RowText(25).find("Define networks/nodelists"), std::string::npos);
}

}  // namespace
}  // namespace billing
