#include "platform/files/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/failure.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// Names that exist nowhere keep their case; only the separators and the drive change.
TEST(HostPath, MapsSeparatorsAndDropsTheDrive) {
  struct Case {
    const char* dos_name;
    const char* host_path;
  } cases[] = {
      {"C:\\NO\\SUCH\\FILE.DAT", "/NO/SUCH/FILE.DAT"},
      {"c:\\no\\such", "/no/such"},  // a drive typed in lower case is dropped too
      {"D:NO\\SUCH.DAT", "NO/SUCH.DAT"},
      {"NEWFILE.DAT", "NEWFILE.DAT"},
      {"1:\\NO\\SUCH", "1:/NO/SUCH"},  // no drive letter: kept as a name
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dos_name), c.host_path) << c.dos_name;
}

TEST(HostPath, FindsExistingComponentsCaseBlind) {
  TempDir dir;
  mkdir(dir.File("NodeLists").c_str(), 0755);
  dir.Write("NodeLists/nodelist.362", "x");
  EXPECT_EQ(HostPath(dir.path() + "\\NODELISTS\\NODELIST.362"),
            dir.path() + "/NodeLists/nodelist.362");
  // A file that does not exist keeps the name as given, in a directory found case-blind.
  EXPECT_EQ(HostPath(dir.path() + "/nodelists/N4F1A.NOD"), dir.path() + "/NodeLists/N4F1A.NOD");
}

TEST(MatchesWildcard, DosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.PKT", "0001abcd.pkt", true},        {"*.PKT", "readme.txt", false},
      {"NODELIST.*", "nodelist.362", true},   {"NODELIST.*", "NODELIST", true},
      {"NODELIST.*", "NODELISTX.362", false}, {"NODELIST.???", "NODELIST.36", false},
      {"NODELIST.???", "NODELIST.003", true}, {"*", "anything", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(FindMatchingFiles, RegularFilesInNameOrder) {
  TempDir dir;
  dir.Write("b.PKT", "");
  dir.Write("A.pkt", "");
  dir.Write("c.txt", "");
  mkdir(dir.File("d.pkt").c_str(), 0755);
  std::vector<std::string> expected = {"A.pkt", "b.PKT"};
  EXPECT_EQ(FindMatchingFiles(dir.path() + "\\*.PKT"), expected);
  EXPECT_TRUE(FindMatchingFiles(dir.path() + "/missing/*.PKT").empty());
}

TEST(DosDirectoryPart, KeepsTheSeparator) {
  EXPECT_EQ(DosDirectoryPart("C:\\NODELIST\\NODELIST.*"), "C:\\NODELIST\\");
  EXPECT_EQ(DosDirectoryPart("NODELIST.*"), "");
  EXPECT_EQ(DosDirectoryPart("C:NODELIST"), "C:");
}

TEST(FileOperations, LengthDeleteRename) {
  TempDir dir;
  EXPECT_EQ(FileLength(dir.File("A")), -1);
  dir.Write("A", "12345");
  EXPECT_EQ(FileLength(dir.File("a")), 5);
  RenameFile(dir.File("A"), dir.File("B"));
  EXPECT_TRUE(FileExists(dir.File("B")));
  DeleteFileIfPresent(dir.File("B"));
  DeleteFileIfPresent(dir.File("B"));
  EXPECT_FALSE(FileExists(dir.File("B")));
}

TEST(RenameFileIfFree, NeverReplacesAFile) {
  TempDir dir;
  dir.Write("A", "first");
  dir.Write("B", "second");
  EXPECT_FALSE(RenameFileIfFree(dir.File("A"), dir.File("B")));
  // A name taken in another case is taken too: the data directory's names are looked up so.
  EXPECT_FALSE(RenameFileIfFree(dir.File("A"), dir.File("b")));
  EXPECT_EQ(dir.Read("A"), "first");
  EXPECT_EQ(dir.Read("B"), "second");
  EXPECT_TRUE(RenameFileIfFree(dir.File("A"), dir.File("C")));
  EXPECT_FALSE(FileExists(dir.File("A")));
  EXPECT_EQ(dir.Read("C"), "first");
  EXPECT_THROW(RenameFileIfFree(dir.File("A"), dir.File("D")), Failure);
}

}  // namespace
}  // namespace platform
