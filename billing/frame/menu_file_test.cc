#include "billing/frame/menu_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>

#include "billing/frame/failure_screen.h"
#include "billing/frame/state_testing.h"
#include "common/records/menu_page.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"

namespace billing {
namespace {

std::string EncodedPage(const common::MenuPage& page) {
  std::array<uint8_t, common::kMenuPageSize> bytes{};
  common::EncodeMenuPage(page, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The code of the failure ReadMenuPage throws, or 0.
int ReadFailureCode(BillingState& state, int page) {
  try {
    ReadMenuPage(state, page);
  } catch (const platform::Failure& failure) {
    return failure.code();
  }
  return 0;
}

TEST(ReadMenuPage, LoadsThePageAndEmptiesLastKey) {
  TestState t;
  common::MenuPage first;
  first.field_count = 0;
  first.window_fg = 3;
  common::MenuPage second;
  second.window_fg = 4;
  t.dir.Write(common::kMenuFileName, EncodedPage(first) + EncodedPage(second));
  t.state.last_key = "F1";
  ReadMenuPage(t.state, 2);
  EXPECT_EQ(t.state.page_buffer.window_fg, 4);
  EXPECT_EQ(t.state.last_key, "");
}

TEST(ReadMenuPage, AnUnreadablePageEndsOnTheMenuFileErrorScreen) {
  common::MenuPage bad;
  bad.field_count = 26;
  struct Case {
    const char* what;
    std::string bytes;  // the menu file; "-" for none
    int page;
  } cases[] = {
      {"missing file", "-", 1},
      {"empty file", "", 1},
      {"short file", EncodedPage(common::MenuPage{}) + std::string(100, ' '), 2},
      {"page 0", EncodedPage(common::MenuPage{}), 0},
      {"page that fails the check", EncodedPage(common::MenuPage{}) + EncodedPage(bad), 2},
  };
  for (const Case& c : cases) {
    TestState t;
    if (std::string(c.bytes) != "-") t.dir.Write(common::kMenuFileName, c.bytes);
    EXPECT_EQ(ReadFailureCode(t.state, c.page), kMenuFileFailure) << c.what;
  }
}

// The failure text ReadMenuPage throws.
std::string ReadFailureText(BillingState& state, int page) {
  try {
    ReadMenuPage(state, page);
  } catch (const platform::Failure& failure) {
    return failure.what();
  }
  return "";
}

// A data directory without a menu file reads the installed one; neither is ever created, and
// when neither is there the failure names where it looked. The data directory's own file comes
// first, even a broken one: it is named, never passed over.
TEST(ReadMenuPage, FallsBackToTheInstalledMenuFileAndCreatesNone) {
  TestState t;
  testing_support::TempDir prefix;
  const std::string installed = prefix.File("share/tallyman/TALLYMAN.MNU");
  EXPECT_EQ(ReadFailureText(t.state, 1), "No TALLYMAN.MNU in " + t.dir.prefix());
  t.state.installed_menu_file = installed;
  EXPECT_EQ(ReadFailureText(t.state, 1),
            "No TALLYMAN.MNU in " + t.dir.prefix() + " or " + prefix.File("share/tallyman/"));
  EXPECT_FALSE(t.dir.Exists(common::kMenuFileName));
  EXPECT_FALSE(prefix.Exists("share/tallyman/TALLYMAN.MNU"));

  std::filesystem::create_directories(prefix.File("share/tallyman"));
  prefix.Write("share/tallyman/TALLYMAN.MNU", testing_support::ReadFileBytes(TALLYMAN_MENU_FILE));
  ReadMenuPage(t.state, 4);
  EXPECT_EQ(common::TrimText(t.state.page_buffer.field(1).label), "Default Net (zone:net):");
  EXPECT_FALSE(t.dir.Exists(common::kMenuFileName));

  t.dir.Write(common::kMenuFileName, "");
  EXPECT_EQ(ReadFailureText(t.state, 1), t.dir.File(common::kMenuFileName) + " holds no page 1");
}

TEST(InstalledMenuFile, LiesInShareBesideTheProgramsDirectory) {
  EXPECT_EQ(InstalledMenuFile("/usr/local/bin/"), "/usr/local/share/tallyman/TALLYMAN.MNU");
  EXPECT_EQ(InstalledMenuFile("/home/ann/.local/bin/"),
            "/home/ann/.local/share/tallyman/TALLYMAN.MNU");
  EXPECT_EQ(InstalledMenuFile(""), "");
}

TEST(ReadMenuPage, AMissingDataDirectoryIsAMenuFileFailureToo) {
  TestState t;
  t.state.data_dir = t.dir.prefix() + "absent/";
  EXPECT_EQ(ReadFailureCode(t.state, 1), kMenuFileFailure);
}

// The menu file the build makes, read as the program reads it.
class BuiltMenuFile : public ::testing::Test {
 protected:
  void SetUp() override {
    t.dir.Write(common::kMenuFileName, testing_support::ReadFileBytes(TALLYMAN_MENU_FILE));
  }
  const common::MenuPage& Page(int number) {
    ReadMenuPage(t.state, number);
    return t.state.page_buffer;
  }
  TestState t;
};

TEST_F(BuiltMenuFile, HoldsFourPagesThatPassTheCheck) {
  EXPECT_EQ(t.dir.Size(common::kMenuFileName), 4 * common::kMenuPageSize);
  for (int number = 1; number <= 4; ++number) {
    EXPECT_EQ(common::CheckMenuPage(Page(number)), "") << "page " << number;
  }
}

struct ScreenNeeds {
  int page;
  std::set<int> values;   // fields whose Value the screen reads or writes
  std::set<int> choices;  // fields whose Choice it reads or writes
  std::set<int> money, number, path;
  std::set<int> leave_on_enter, leave_after_edit;
  std::set<int> reachable;  // besides values and choices: fields no key may lead onto are left out
};

const ScreenNeeds kNeeds[] = {
    {1,
     {1, 2, 3, 4, 5, 6, 7, 8, 11, 13, 14, 15, 16, 19},
     {9, 10, 12, 17, 20, 21},
     {11},
     {13},
     {},
     {},
     {1},
     {}},
    {2,
     {1, 2, 3, 4, 5, 10, 11, 14, 15, 16, 17, 18, 20, 21, 22},
     {6, 7, 8, 9, 12, 13, 23, 24},
     {10},
     {5, 11},
     {3},
     {19},
     {20},
     {19}},
    {3, {1, 3, 7, 9, 16, 18, 21, 22, 25}, {17, 19, 20, 23}, {}, {21}, {}, {24}, {}, {24}},
    {4, {1}, {}, {}, {}, {}, {}, {1}, {}},
};

TEST_F(BuiltMenuFile, GivesEachScreenTheFieldsItReliesOn) {
  for (const ScreenNeeds& needs : kNeeds) {
    const common::MenuPage& page = Page(needs.page);
    SCOPED_TRACE("page " + std::to_string(needs.page));
    for (int k : needs.values) {
      ASSERT_LE(k, page.field_count);
      const common::FormField& field = page.field(k);
      EXPECT_TRUE(common::IsFreeField(field)) << "field " << k;
      int kind = needs.money.count(k)    ? common::kMoneyValue
                 : needs.number.count(k) ? common::kNumberValue
                 : needs.path.count(k)   ? 3
                                         : common::kTextValue;
      EXPECT_EQ(field.value_kind, kind) << "field " << k;
    }
    for (int k : needs.choices) {
      ASSERT_LE(k, page.field_count);
      EXPECT_GE(page.field(k).choice, 1) << "field " << k;
      EXPECT_LE(page.field(k).choice, 5) << "field " << k;
    }
    for (int k = 1; k <= page.field_count; ++k) {
      const common::FormField& field = page.field(k);
      EXPECT_EQ(field.leave_on_enter != 0, needs.leave_on_enter.count(k) == 1) << "field " << k;
      EXPECT_EQ(field.leave_after_edit != 0, needs.leave_after_edit.count(k) == 1) << "field " << k;
    }
  }
}

TEST_F(BuiltMenuFile, ChoiceTextsMatchTheRecordCodes) {
  const common::MenuPage& node = Page(1);
  EXPECT_EQ(common::ChoiceText(node.field(9), 4), "Cancel");  // BillingStatus 1 to 4
  EXPECT_EQ(common::ChoiceText(node.field(9), 5), "");
  EXPECT_EQ(common::ChoiceText(node.field(12), 5), "12 Months");  // choices 1 to 5: 1, 2, 3, 6, 12
  EXPECT_EQ(common::ChoiceText(node.field(17), 2), "Current");    // MembershipStatus 2
  EXPECT_EQ(common::ChoiceText(node.field(20), 3), "Echo Volume");
  EXPECT_EQ(node.field(13).min_value, 1);
  EXPECT_EQ(node.field(13).max_value, 31);
  const common::MenuPage& net = Page(2);
  EXPECT_EQ(common::ChoiceText(net.field(12), 4), "6 Months");
  EXPECT_EQ(common::ChoiceText(net.field(23), 2), "Even Share");
  EXPECT_EQ(Page(3).field(21).min_value, 0);    // NetNumberB: 0 is stored as 0
  EXPECT_GE(Page(4).field(1).value_width, 11);  // zone:net up to 32767:32767
}

// Every key of every field the operator edits leads to another such field, to a field that
// leaves, or out of the form: never onto a label or a field that only shows a value.
TEST_F(BuiltMenuFile, NoKeyLeadsOntoALabelOrAShownOnlyField) {
  for (const ScreenNeeds& needs : kNeeds) {
    const common::MenuPage& page = Page(needs.page);
    std::set<int> allowed = needs.reachable;
    allowed.insert(needs.choices.begin(), needs.choices.end());
    std::set<int> edited = allowed;
    for (int k : needs.values) {
      if (needs.page != 2 || k != 22) {
        allowed.insert(k);
        edited.insert(k);
      }
    }
    for (int k : edited) {
      const common::FormField& f = page.field(k);
      if (f.leave_on_enter != 0) continue;
      const std::pair<int, int> moves[] = {
          {f.next_up, k - 1},  {f.next_down, k + 1},  {f.next_right, k + 1}, {f.next_left, k - 1},
          {f.next_page_up, k}, {f.next_page_down, k}, {f.next_home, k}};
      for (auto [target, when_empty] : moves) {
        int next = target != 0 ? target : when_empty;
        if (next == common::kLeaveFormTarget) continue;
        if (next > page.field_count) next = 1;
        if (next < 1) next = page.field_count;
        EXPECT_EQ(allowed.count(next), 1u)
            << "page " << needs.page << " field " << k << " leads to field " << next;
      }
      // F1 to F4 end the node and net forms wherever they are pressed.
      if (needs.page != 4) {
        EXPECT_NE(f.leave_on_f_key, 0) << "page " << needs.page << " field " << k;
      }
    }
  }
}

}  // namespace
}  // namespace billing
