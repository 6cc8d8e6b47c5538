#include "platform/files/directory_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/dos_path.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// The path a name is opened under is the one HostPath finds: the exact name, else another
// spelling of it, else the name as given, which then counts as there.
TEST(DirectoryListing, PathToOpenIsTheSpellingHostPathFinds) {
  testing_support::TempDir dir;
  dir.Write("n4f1a.nod", "records");
  dir.Write("N4F1A.IDX", "exact");
  dir.Write("n4f1a.idx", "other spelling");
  dir.Write("n4f1a.Ref", "first in name order");
  dir.Write("n4f1a.ref", "later in name order");
  DirectoryListing listing(dir.prefix());
  for (const char* name : {"N4F1A.NOD", "N4F1A.IDX", "N4F1A.REF"}) {
    EXPECT_EQ(listing.PathToOpen(name), HostPath(dir.prefix() + name)) << name;
  }
  EXPECT_EQ(listing.PathToOpen("N4F1A.NLR"), dir.File("N4F1A.NLR"));
  EXPECT_EQ(listing.PathToOpen("n4f1a.nlr"), dir.File("N4F1A.NLR"));
  EXPECT_FALSE(dir.Exists("N4F1A.NLR"));
}

}  // namespace
}  // namespace platform
