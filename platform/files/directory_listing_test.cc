#include "platform/files/directory_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/dos_path.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// A name the directory has in any spelling is left alone, and later opens find that spelling;
// a new name is created empty under exactly its name.
TEST(DirectoryListing, CreatesOnlyNamesNoSpellingHas) {
  testing_support::TempDir dir;
  dir.Write("n4f1a.nod", "records");
  DirectoryListing listing(dir.prefix());
  listing.CreateIfAbsent("N4F1A.NOD");
  listing.CreateIfAbsent("N4F1A.NLR");
  listing.CreateIfAbsent("N4F1A.NLR");
  EXPECT_EQ(dir.Read("n4f1a.nod"), "records");
  EXPECT_FALSE(std::filesystem::exists(dir.File("N4F1A.NOD")));
  EXPECT_EQ(HostPath(dir.prefix() + "N4F1A.NOD"), dir.File("n4f1a.nod"));
  EXPECT_TRUE(dir.Exists("N4F1A.NLR"));
  EXPECT_EQ(dir.Size("N4F1A.NLR"), 0);
}

}  // namespace
}  // namespace platform
