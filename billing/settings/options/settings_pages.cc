/*
 * Copies a net configuration record into the form fields of the three settings pages and reads the
 * fields back into it. The Fill functions turn record values into field text or choices, and the
 * matching Store functions read each field back through the same helpers, fitting texts to the
 * record's fixed widths with Assign. Page 1 also takes its key field and file prefix from the
 * current net rather than the record. Its store reports whether the typed address could be read,
 * so the caller can tell the operator. Field numbers are fixed for each page, and the ones the
 * screen also acts on are named in the header.
 */
#include "billing/settings/options/settings_pages.h"

#include <optional>
#include <string>

#include "billing/settings/billing_period.h"
#include "billing/settings/options/field_kinds.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/typed_address.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

using common::FieldValue;
using common::MenuPage;
using common::NetConfigRecord;
using common::SetFieldValue;

// Page 2 stores net_number_b as 1 when its field is left empty, instead of the value StoreNumber
// otherwise gives for empty text.
constexpr float kNetNumberBWhenEmpty = 1.0f;

// Fields of page 2 of 2 that hold the four NetLines texts, in order.
constexpr int kNetLineFields[] = {1, 3, 7, 9};

// Blank-padded or cut to the record field's width, as every assignment to a fixed text is.
void Assign(std::string& record_text, const std::string& value) {
  // The width comes from the size the string already has, so every record text must already be at
  // its full width. For example, a 40-column field given "ZNET" holds "ZNET" followed by 36
  // blanks.
  record_text = common::FixedText(value, record_text.size());
}

// Choice fields are stored as int16 from StoreChoice's result.
int16_t ChoiceOf(const MenuPage& page, int field) {
  return static_cast<int16_t>(StoreChoice(page.field(field)));
}

// The address of field 1: empty for no address, else an address as every typed address is read
// (whole numbers in range), or nothing.
std::optional<common::NodeAddress> AddressOfText(std::string_view text,
                                                 const common::ZoneNet& current_net) {
  const std::string trimmed = common::TrimText(text);
  // Blank text is a valid answer: it yields kNoAddress as a value rather than nothing, so the
  // store clears the address and still reports success.
  if (trimmed.empty()) return common::kNoAddress;
  return common::ReadTypedAddress(trimmed, current_net);
}

}  // namespace

void FillNetSettingsPage1(MenuPage& page, const NetConfigRecord& r,
                          const common::ZoneNet& current_net) {
  SetFieldValue(page, 1, common::FormatAddress(r.net_address));
  SetFieldValue(page, 2, FillUpperText(r.domain_name));
  SetFieldValue(page, 3, FillPath(r.net_directory));
  SetFieldValue(page, 4, FillArea(r.message_area_a));
  SetFieldValue(page, 5, FillNumber(r.net_number_a));
  FillChoice(page.field(6), r.net_choice_b);
  FillChoice(page.field(7), r.net_choice_c);
  FillChoice(page.field(8), r.net_choice_d);
  FillChoice(page.field(9), r.default_billing_status);
  SetFieldValue(page, 10, FillNumber(r.default_periodic_charge));
  SetFieldValue(page, 11, FillNumber(r.default_billing_day));
  // The period is kept in months in the record but shown as a choice index; PeriodChoice here and
  // PeriodMonths in the store convert between the two.
  page.field(12).choice = static_cast<int16_t>(PeriodChoice(r.default_billing_period));
  FillChoice(page.field(13), r.net_choice_a);
  SetFieldValue(page, 14, FillText(r.net_text_a));
  SetFieldValue(page, 15, FillText(r.net_text_b));
  SetFieldValue(page, 16, FillText(r.net_text_c));
  SetFieldValue(page, 17, FillText(r.net_text_d));
  SetFieldValue(page, 18, FillText(r.net_text_e));
  // Fields 20 and 22 come from current_net rather than the record: the net's key text, and "N"
  // followed by the net's file key.
  SetFieldValue(page, kNetKeyField, common::ZoneNetText(current_net));
  SetFieldValue(page, 21, FillArea(r.message_area_b));
  SetFieldValue(page, kFilePrefixField, "N" + common::NetFileKey(current_net));
  FillChoice(page.field(23), r.default_cost_basis);
  FillChoice(page.field(24), r.default_fixed_fee_flag);
}

bool StoreNetSettingsPage1(const MenuPage& page, NetConfigRecord& r,
                           const common::ZoneNet& current_net) {
  std::optional<common::NodeAddress> address =
      AddressOfText(FieldValue(page, kNetAddressField), current_net);
  // A field that cannot be read leaves the old address in place, but every field below is still
  // stored; the result only reports the address.
  if (address) r.net_address = *address;
  Assign(r.domain_name, StoreUpperText(FieldValue(page, 2)));
  Assign(r.net_directory, StorePath(FieldValue(page, 3)));
  Assign(r.message_area_a, StoreArea(FieldValue(page, 4)));
  r.net_number_a = StoreNumber(FieldValue(page, 5));
  r.net_choice_b = ChoiceOf(page, 6);
  r.net_choice_c = ChoiceOf(page, 7);
  r.net_choice_d = ChoiceOf(page, 8);
  r.default_billing_status = ChoiceOf(page, 9);
  r.default_periodic_charge = StoreNumber(FieldValue(page, 10));
  r.default_billing_day = StoreNumber(FieldValue(page, 11));
  r.default_billing_period = PeriodMonths(StoreChoice(page.field(12)));
  r.net_choice_a = ChoiceOf(page, 13);
  Assign(r.net_text_a, StoreText(FieldValue(page, 14)));
  Assign(r.net_text_b, StoreText(FieldValue(page, 15)));
  Assign(r.net_text_c, StoreText(FieldValue(page, 16)));
  Assign(r.net_text_d, StoreText(FieldValue(page, 17)));
  Assign(r.net_text_e, StoreText(FieldValue(page, 18)));
  // The key field holds the current net again whenever the operator typed another one: the
  // record keeps the key of the net it is stored under.
  common::ZoneNet key = NetOfText(FieldValue(page, kNetKeyField)).value_or(current_net);
  r.key = common::NodeAddress{common::RoundToInt16(key.zone), common::RoundToInt16(key.net), 0, 0};
  Assign(r.message_area_b, StoreArea(FieldValue(page, 21)));
  r.default_cost_basis = ChoiceOf(page, 23);
  r.default_fixed_fee_flag = ChoiceOf(page, 24);
  return address.has_value();
}

void FillNetSettingsPage2(MenuPage& page, const NetConfigRecord& r) {
  // The four NetLines texts sit in the scattered fields listed in kNetLineFields.
  for (size_t i = 0; i < 4; ++i) SetFieldValue(page, kNetLineFields[i], FillText(r.net_lines[i]));
  SetFieldValue(page, 16, FillText(r.net_text_f));
  // On page 2 the choices are floats in the record, so they are widened to double to fill the
  // field and narrowed back to float when stored.
  FillChoice(page.field(17), static_cast<double>(r.net_choice_g));
  SetFieldValue(page, 18, FillText(r.net_text_h));
  FillChoice(page.field(19), static_cast<double>(r.net_choice_e));
  FillChoice(page.field(20), static_cast<double>(r.net_choice_f));
  SetFieldValue(page, 21, FillNumber(r.net_number_b));
  SetFieldValue(page, 22, FillText(r.net_text_g));
  FillChoice(page.field(23), static_cast<double>(r.net_choice_h));
  SetFieldValue(page, 25, FillText(r.net_text_i));
}

void StoreNetSettingsPage2(const MenuPage& page, NetConfigRecord& r) {
  for (size_t i = 0; i < 4; ++i) {
    Assign(r.net_lines[i], StoreText(FieldValue(page, kNetLineFields[i])));
  }
  Assign(r.net_text_f, StoreText(FieldValue(page, 16)));
  r.net_choice_g = static_cast<float>(StoreChoice(page.field(17)));
  Assign(r.net_text_h, StoreText(FieldValue(page, 18)));
  r.net_choice_e = static_cast<float>(StoreChoice(page.field(19)));
  r.net_choice_f = static_cast<float>(StoreChoice(page.field(20)));
  r.net_number_b = StoreNumber(FieldValue(page, 21), kNetNumberBWhenEmpty);
  Assign(r.net_text_g, StoreText(FieldValue(page, 22)));
  r.net_choice_h = static_cast<float>(StoreChoice(page.field(23)));
  Assign(r.net_text_i, StoreText(FieldValue(page, 25)));
}

void FillGlobalSettingsPage(MenuPage& page, const NetConfigRecord& r) {
  common::ZoneNet net = r.net_address.zone_net();
  // Only the net part is zeroed and the zone is kept, so the field shows the zone with net 0.
  if (r.net_address.net == 9999) net.net = 0.0f;
  SetFieldValue(page, kDefaultNetField, common::ZoneNetText(net));
}

std::optional<common::ZoneNet> DefaultNetOfText(std::string_view text) {
  std::string trimmed = common::TrimBlanks(text);
  // Only these two spellings mean no default net. Other text goes to NetOfText, which may refuse
  // it and return nothing.
  if (trimmed == "0" || trimmed == "0:0") return common::ZoneNet{};
  return NetOfText(trimmed);
}

}  // namespace billing
