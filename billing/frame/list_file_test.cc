#include "billing/frame/list_file.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "platform/files/text_file.h"

namespace billing {
namespace {

// With 303 lines, 300 fill the list and 3 go unlisted. Removing entry 2 frees slot 300 for "new",
// which the file then holds just before the three unlisted lines.
TEST(ListFile, LinesPastTheListAreKeptOnEveryRewrite) {
  TestState t;
  std::vector<std::string> lines;
  for (int i = 1; i <= 303; ++i) lines.push_back("line " + std::to_string(i));
  t.dir.Write("LIST.DAT", platform::JoinCrLfLines(lines));

  ListFile file = LoadListFile(t.state, t.state.DataFile("LIST.DAT"));
  EXPECT_EQ(file.count, 300);
  EXPECT_EQ(t.state.shared_list[300], "line 300");
  EXPECT_FALSE(AddListEntry(t.state, file, "new"));

  RemoveListEntry(t.state, file, 2);
  EXPECT_EQ(file.count, 299);
  EXPECT_EQ(t.state.shared_list[2], "line 3");
  EXPECT_EQ(t.state.shared_list[300], "");
  EXPECT_TRUE(AddListEntry(t.state, file, "new"));
  SaveListFile(t.state, file);

  lines.erase(lines.begin() + 1);
  lines.insert(lines.begin() + 299, "new");
  EXPECT_EQ(t.dir.Read("LIST.DAT"), platform::JoinCrLfLines(lines));
}

}  // namespace
}  // namespace billing
