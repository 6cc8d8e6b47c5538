/*
 * Tests for the routines that move values between a net configuration record and its form fields,
 * and for the settings pages built on them. The first tests drive each conversion directly through
 * tables of text in and text out. The SettingsPages fixture loads the menu file the build produces
 * into a test state and prepares a record for net 2:250. Its tests fill a page from the record,
 * edit fields by number, store the page back, and compare the record field by field.
 */
#include "billing/settings/options/field_kinds.h"

#include <gtest/gtest.h>

#include "billing/frame/menu_file.h"
#include "billing/frame/state_testing.h"
#include "billing/settings/options/settings_pages.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

// Fill routines trim only the trailing padding, while Store routines trim both ends. Paths are
// upper-cased and always end in one backslash, so an empty path becomes a lone backslash. An area
// that is a whole number from 1 to 200 is kept as a board number. Anything else that is not blank,
// such as 0, 250 or a number too large to read, is stored as a path. A blank area stays empty
// rather than becoming a backslash.
TEST(SettingsFieldKinds, FillAndStoreEachKind) {
  struct Case {
    const char* kind;
    // Fill and Store routines share this signature, so one table can hold both kinds.
    std::string (*convert)(std::string_view);
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"text", StoreText, "  Net 250  ", "Net 250"},
      {"text fill", FillText, "Net 250                  ", "Net 250"},
      {"upper", StoreUpperText, " fidonet ", "FIDONET"},
      {"upper fill", FillUpperText, "FidoNet   ", "FIDONET"},
      {"path", StorePath, "c:\\mail", "C:\\MAIL\\"},
      {"path kept", StorePath, "C:\\MAIL\\", "C:\\MAIL\\"},
      {"empty path", StorePath, "", "\\"},
      {"path fill", FillPath, "c:\\out  ", "C:\\OUT\\"},
      {"area board", StoreArea, "150", "150"},
      {"area 1", StoreArea, "1", "1"},
      {"area 200", StoreArea, "200", "200"},
      {"area past 200", StoreArea, "250", "250\\"},
      {"area directory", StoreArea, "c:\\mail", "C:\\MAIL\\"},
      {"area empty", StoreArea, "  ", ""},
      {"area 0", StoreArea, "0", "0\\"},
      {"area beyond any number", StoreArea, "9E999", "9E999\\"},
      {"area fill board", FillArea, "150  ", "150"},
      {"area fill directory", FillArea, "c:\\mail", "C:\\MAIL\\"},
      {"area fill empty", FillArea, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.convert(c.in), c.out) << c.kind << ": " << c.in;
  }
}

// FillNumber drops trailing zeros and a leading zero, so 0.5 shows as ".5". StoreNumber reads only
// the leading number, and text with none gives 0. The default applies only to empty text: "0"
// stores 0, not the default of 1.
TEST(SettingsFieldKinds, NumbersReadTheLeadingNumber) {
  EXPECT_EQ(FillNumber(45.0f), "45");
  EXPECT_EQ(FillNumber(12.5f), "12.5");
  EXPECT_EQ(FillNumber(0.5f), ".5");
  EXPECT_EQ(StoreNumber("12abc"), 12.0f);
  EXPECT_EQ(StoreNumber("C:\\MAIL"), 0.0f);
  EXPECT_EQ(StoreNumber("", 1.0f), 1.0f);
  EXPECT_EQ(StoreNumber("0", 1.0f), 0.0f);
}

// The field has two choice texts. A stored value that names neither choice leaves the page's own
// choice 2 in place. This holds for 0, for values just past the range (3, 6), for far ones (99,
// 1e30) and for negative ones.
TEST(SettingsFieldKinds, ChoicesOutsideTheFieldLeaveThePagesOwn) {
  common::FormField field;
  field.choice = 2;
  field.choice_text[0] = "Yes";
  field.choice_text[1] = "No";
  for (double stored : {0.0, 3.0, 6.0, 99.0, 100.0, 250.0, -1.0, 1e30}) {
    // Each value starts from a fresh copy, so one case cannot hide the effect of another.
    common::FormField copy = field;
    FillChoice(copy, stored);
    EXPECT_EQ(copy.choice, 2) << stored;
  }
  FillChoice(field, 1.0);
  EXPECT_EQ(field.choice, 1);
  EXPECT_EQ(StoreChoice(field), 1);
}

// NetOfText accepts zone 1-32767 and net 0-32767, ignores surrounding spaces and leading zeros,
// and refuses any extra part (a node, a decimal point). A value too large for any integer is
// refused rather than wrapped.
TEST(NetOfText, TakesWholeZoneAndNetInRange) {
  struct Case {
    const char* text;
    bool names_a_net;
    common::ZoneNet net;
  };
  const Case cases[] = {
      {"1:105", true, {1, 105}},
      {" 2:250 ", true, {2, 250}},
      {"1:0105", true, {1, 105}},
      {"32767:32767", true, {32767, 32767}},
      {"1:0", true, {1, 0}},
      {"250", false, {0, 0}},
      {"0:5", false, {0, 0}},
      {"32768:1", false, {0, 0}},
      {"1:32768", false, {0, 0}},
      {"1:-1", false, {0, 0}},
      {"-1:1", false, {0, 0}},
      {"1:105/0", false, {0, 0}},
      {"1.5:2", false, {0, 0}},
      {"a:b", false, {0, 0}},
      {"", false, {0, 0}},
      {":", false, {0, 0}},
      {"1:000000000000000105", true, {1, 105}},
      {"1:99999999999999999999", false, {0, 0}},
  };
  for (const Case& c : cases) {
    std::optional<common::ZoneNet> net = NetOfText(c.text);
    ASSERT_EQ(net.has_value(), c.names_a_net) << c.text;
    if (net) {
      EXPECT_EQ(*net, c.net) << c.text;
    }
  }
  // DefaultNetOfText also accepts "0" and "0:0" as meaning no default net, giving an empty
  // ZoneNet. It refuses other texts that NetOfText refuses, such as "0:5".
  EXPECT_EQ(DefaultNetOfText("0"), common::ZoneNet{});
  EXPECT_EQ(DefaultNetOfText(" 0:0 "), common::ZoneNet{});
  EXPECT_EQ(DefaultNetOfText("2:250"), (common::ZoneNet{2, 250}));
  EXPECT_FALSE(DefaultNetOfText("250").has_value());
  EXPECT_FALSE(DefaultNetOfText("").has_value());
  EXPECT_FALSE(DefaultNetOfText("0:5").has_value());
}

// The pages of the menu file the build makes.
class SettingsPages : public ::testing::Test {
 protected:
  // The result of the read is ignored. The billing address is then set to 2:250/3.0 so that the
  // page has a full address to show.
  void SetUp() override {
    t.dir.Write(common::kMenuFileName, testing_support::ReadFileBytes(TALLYMAN_MENU_FILE));
    common::ReadNetConfig(t.state.data_dir, {2.0f, 250.0f}, record);
    record.net_address = common::NodeAddress{2, 250, 3, 0};
  }
  common::MenuPage Page(int number) {
    ReadMenuPage(t.state, number);
    return t.state.page_buffer;
  }
  TestState t;
  common::NetConfigRecord record;
  common::ZoneNet net{2, 250};
};

// Field 1 shows the whole address and field 3 shows an empty directory as "\". A billing period of
// 6 shows as choice 4, so choice numbers are not always the stored values. The key field and the
// file prefix follow the net passed in, not the record.
TEST_F(SettingsPages, FirstPageShowsTheRecordAndTheNet) {
  record.default_billing_period = 6;
  record.default_billing_status = 2;
  record.message_area_a = common::FixedText("c:\\mail", 40);
  common::MenuPage page = Page(kNetSettingsMenuPage1);
  FillNetSettingsPage1(page, record, net);
  EXPECT_EQ(common::FieldValue(page, 1), "2:250/3.0");
  EXPECT_EQ(common::FieldValue(page, 2), "FIDONET");
  EXPECT_EQ(common::FieldValue(page, 3), "\\");
  EXPECT_EQ(common::FieldValue(page, 4), "C:\\MAIL\\");
  EXPECT_EQ(page.field(9).choice, 2);
  EXPECT_EQ(page.field(12).choice, 4);
  EXPECT_EQ(common::FieldValue(page, kNetKeyField), "2:250");
  EXPECT_EQ(common::FieldValue(page, kFilePrefixField), "N4F1A");

  // A record with no address shows field 1 blank.
  record.net_address = common::kNoAddress;
  FillNetSettingsPage1(page, record, net);
  EXPECT_EQ(common::FieldValue(page, 1), "");
}

// "250/7" has no zone, so the zone is taken from the net 2:250. Area B at "250" is past 200 and so
// is stored as a path. Choice 5 of field 12 stores a period of 12, and the 60-character text is
// cut to its 40-column width. Blanking field 1 afterwards stores kNoAddress. The key always
// becomes zone:net/0.0 of the current net.
TEST_F(SettingsPages, FirstPageStoresEveryKind) {
  common::MenuPage page = Page(kNetSettingsMenuPage1);
  FillNetSettingsPage1(page, record, net);
  common::SetFieldValue(page, 1, "250/7");
  common::SetFieldValue(page, 2, "alternet");
  common::SetFieldValue(page, 3, "");
  common::SetFieldValue(page, 4, "150");
  common::SetFieldValue(page, 21, "250");
  common::SetFieldValue(page, 10, "12.50");
  page.field(12).choice = 5;
  page.field(23).choice = 3;
  common::SetFieldValue(page, 14, std::string(60, 'x'));
  ASSERT_TRUE(StoreNetSettingsPage1(page, record, net));
  EXPECT_EQ(record.net_address, (common::NodeAddress{2, 250, 7, 0}));
  common::SetFieldValue(page, 1, " ");
  ASSERT_TRUE(StoreNetSettingsPage1(page, record, net));
  EXPECT_EQ(record.net_address, common::kNoAddress);
  EXPECT_EQ(common::TrimText(record.domain_name), "ALTERNET");
  EXPECT_EQ(common::TrimText(record.net_directory), "\\");
  EXPECT_EQ(common::TrimText(record.message_area_a), "150");
  EXPECT_EQ(common::TrimText(record.message_area_b), "250\\");
  EXPECT_EQ(record.default_periodic_charge, 12.5f);
  EXPECT_EQ(record.default_billing_period, 12.0f);
  EXPECT_EQ(record.default_cost_basis, 3);
  EXPECT_EQ(record.net_text_a, std::string(40, 'x'));
  EXPECT_EQ(record.key, (common::NodeAddress{2, 250, 0, 0}));
}

// Each text is out of range (net 40000, node 99999, a zone past any integer), negative, or not an
// address. The store reports failure and leaves the record's address as it was.
TEST_F(SettingsPages, AnAddressThatIsNoAddressIsNotStored) {
  common::MenuPage page = Page(kNetSettingsMenuPage1);
  FillNetSettingsPage1(page, record, net);
  for (const char* text : {"2:40000/1", "1e39:1/1", "2:250/99999", "abc", "-1", "2:250/-1"}) {
    common::SetFieldValue(page, 1, text);
    common::NetConfigRecord copy = record;
    EXPECT_FALSE(StoreNetSettingsPage1(page, copy, net)) << text;
    EXPECT_EQ(copy.net_address, record.net_address) << text;
  }
}

// Fill then store on both pages, with no edits, must give back the same record. The one exception
// is the directory.
TEST_F(SettingsPages, FilledAndStoredUnchangedTheRecordStaysAsItWas) {
  record.net_text_b = common::FixedText("Treasurer", 40);
  record.net_lines[2] = common::FixedText("Third line", 30);
  record.net_choice_g = 1;
  record.net_number_b = 30;
  record.net_text_i = common::FixedText("Signed", 40);
  record.net_text_a = common::FixedText("", 40);
  const common::NetConfigRecord before = record;
  common::MenuPage first = Page(kNetSettingsMenuPage1);
  FillNetSettingsPage1(first, record, net);
  ASSERT_TRUE(StoreNetSettingsPage1(first, record, net));
  common::MenuPage second = Page(kNetSettingsMenuPage2);
  FillNetSettingsPage2(second, record);
  StoreNetSettingsPage2(second, record);
  // Only the directory changes: a stored path always ends in a backslash.
  common::NetConfigRecord expected = before;
  expected.net_directory = common::FixedText("\\", 40);
  EXPECT_EQ(record, expected);
}

// The second page shows 45 for number B when nothing was stored. Blank text stores 1, but "0"
// stores 0.
TEST_F(SettingsPages, SecondPageNumberBOfNothingIsOne) {
  common::MenuPage page = Page(kNetSettingsMenuPage2);
  FillNetSettingsPage2(page, record);
  EXPECT_EQ(common::FieldValue(page, 21), "45");
  common::SetFieldValue(page, 21, "");
  StoreNetSettingsPage2(page, record);
  EXPECT_EQ(record.net_number_b, 1.0f);
  common::SetFieldValue(page, 21, "0");
  StoreNetSettingsPage2(page, record);
  EXPECT_EQ(record.net_number_b, 0.0f);
}

// With a zone of 0 the default net shows as 0:0 whatever the net number is.
TEST_F(SettingsPages, GlobalPageShowsNoDefaultNetAsZero) {
  common::MenuPage page = Page(kGlobalSettingsMenuPage);
  record.net_address = common::NodeAddress{0, 9999, 0, 0};
  FillGlobalSettingsPage(page, record);
  EXPECT_EQ(common::FieldValue(page, kDefaultNetField), "0:0");
  record.net_address = common::NodeAddress{2, 250, 0, 0};
  FillGlobalSettingsPage(page, record);
  EXPECT_EQ(common::FieldValue(page, kDefaultNetField), "2:250");
}

}  // namespace
}  // namespace billing
