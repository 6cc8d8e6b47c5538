/*
 * Moves a node's data between page 1 of the menu file, held in the page buffer, and a NodeRecord,
 * in both directions. StartNodeForm must run first: it keeps page_as_read, which SetChoice falls
 * back on, and it clears node_shown. LookUpNodeAddress reads field 1 and first stores the node
 * already shown through SaveNodeForm. It then switches current_net and config_buffer to the typed
 * net and fills the form from the stored record, or from the cleared record and the new-node
 * defaults. SaveNodeForm checks the address fields with CheckNodeForm, reads the record again from
 * disk, copies the fields in with StoreFields, and writes the record only when the sysop name is
 * not blank.
 */
#include "billing/node_entry/node_form.h"

#include <optional>

#include "billing/frame/form_drawing.h"
#include "billing/frame/menu_file.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/node_database/reference_list.h"
#include "billing/settings/billing_period.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/typed_address.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// ShowNodeFormMessage fits its text to this width and ClearNodeFormMessage blanks the same span,
// so each message fully covers the one before it.
constexpr int kMessageRow = 24;
constexpr int kMessageColumn = 10;
constexpr int kMessageWidth = 65;

common::MenuPage& Page(NodeEntryScreen& screen) { return screen.state.page_buffer; }

std::string Value(NodeEntryScreen& screen, int field) {
  return common::FieldValue(Page(screen), field);
}

void SetValue(NodeEntryScreen& screen, int field, std::string_view text) {
  common::SetFieldValue(Page(screen), field, text);
}

// Only choices 1 to kChoiceCount that have text on the field count as offered. For example, the
// choice 0 of a zeroed record is never offered, so SetChoice moves on to its next candidate.
bool Offers(const common::FormField& field, int choice) {
  return choice >= 1 && choice <= common::kChoiceCount &&
         !common::ChoiceText(field, choice).empty();
}

// The first of the candidates the field offers; the page's own choice when none is.
void SetChoice(NodeEntryScreen& screen, int field, std::initializer_list<int> candidates) {
  common::FormField& form_field = Page(screen).field(field);
  for (int choice : candidates) {
    if (Offers(form_field, choice)) {
      form_field.choice = static_cast<int16_t>(choice);
      return;
    }
  }
  // This is reached when no candidate is offered, for example a record value of 0 together with a
  // net default of 0. page_as_read has to be filled already, which StartNodeForm does.
  form_field.choice = screen.page_as_read.field(field).choice;
}

int Choice(NodeEntryScreen& screen, int field) { return Page(screen).field(field).choice; }

std::string Trimmed(std::string_view text) { return common::TrimText(text); }

const common::NetConfigRecord& Net(NodeEntryScreen& screen) { return screen.state.config_buffer; }

// Text fields are trimmed of the record's fixed-width padding. A choice field falls back to the
// net default, or to a fixed choice, when the record's own value is not offered.
void FillStoredNode(NodeEntryScreen& screen, const common::NodeRecord& r) {
  const common::NetConfigRecord& net = Net(screen);
  SetValue(screen, kAddressField, common::FormatAddress(r.address));
  SetValue(screen, kSysopNameField, Trimmed(r.sysop_name));
  SetValue(screen, kContactField1, Trimmed(r.contact_field1));
  SetValue(screen, kContactField2, Trimmed(r.contact_field2));
  SetValue(screen, kContactField3, Trimmed(r.contact_field3));
  SetValue(screen, kContactField4, Trimmed(r.contact_field4));
  SetValue(screen, kContactField5, Trimmed(r.contact_field5));
  SetValue(screen, kContactField6, Trimmed(r.contact_field6));
  SetChoice(screen, kBillingStatusField, {r.billing_status, net.default_billing_status});
  SetChoice(screen, kSystemStateField, {r.system_state, 1});
  SetValue(screen, kPeriodicChargeField, common::NumberText(r.periodic_charge));
  // billing_period goes through PeriodChoice here, and StoreFields turns the choice back with
  // PeriodMonths.
  SetChoice(screen, kBillingPeriodField, {PeriodChoice(r.billing_period)});
  SetValue(screen, kBillingDayField, common::NumberText(r.billing_day));
  SetValue(screen, kContactAddressField, common::FormatAddress(r.contact_address));
  SetValue(screen, kAlternateAddressField, common::FormatAddress(r.alternate_address));
  SetValue(screen, kSystemNameField, Trimmed(r.system_name));
  SetChoice(screen, kMembershipField, {r.membership_status, 2});
  SetValue(screen, kEchoFeedAddressField, common::FormatAddress(r.echo_feed_address));
  SetChoice(screen, kCostBasisField, {r.cost_basis, net.default_cost_basis});
  SetChoice(screen, kFixedFeeFlagField, {r.fixed_fee_flag, net.default_fixed_fee_flag});
}

// The defaults every new node starts with; the address fields are the caller's.
void FillNewNodeDefaults(NodeEntryScreen& screen) {
  const common::NetConfigRecord& net = Net(screen);
  SetChoice(screen, kBillingStatusField, {net.default_billing_status});
  SetChoice(screen, kSystemStateField, {1});
  SetValue(screen, kPeriodicChargeField, common::NumberText(net.default_periodic_charge));
  SetChoice(screen, kBillingPeriodField, {PeriodChoice(net.default_billing_period)});
  SetValue(screen, kBillingDayField, common::NumberText(net.default_billing_day));
  SetChoice(screen, kCostBasisField, {net.default_cost_basis});
  SetChoice(screen, kFixedFeeFlagField, {net.default_fixed_fee_flag});
}

// Blanks every free-text field, so nothing of the node shown before is left on the form.
void FillNewNode(NodeEntryScreen& screen, const common::NodeAddress& address) {
  FillNewNodeDefaults(screen);
  SetValue(screen, kAddressField, common::FormatAddress(address));
  for (int field : {kSysopNameField, kContactField1, kContactField2, kContactField3, kContactField4,
                    kContactField5, kContactField6, kAlternateAddressField, kSystemNameField}) {
    SetValue(screen, field, "");
  }
  SetChoice(screen, kMembershipField, {2});
  SetValue(screen, kContactAddressField, common::FormatAddress(address));
  common::NodeAddress boss = address;
  boss.point = 0;
  // A point gets its boss as echo feed: the same address with point 0. For example, node 10 point
  // 3 gets node 10 point 0, while a plain node gets an empty feed.
  SetValue(screen, kEchoFeedAddressField, address.point > 0 ? common::FormatAddress(boss) : "");
}

// A record as a new node starts: zeros and blanks, an empty history; only the address is kept.
common::NodeRecord ClearedRecord(const common::NodeAddress& address) {
  std::array<uint8_t, common::kNodeRecordSize> bytes{};
  // Decoding zero bytes makes every numeric field zero. The text fields and the history are then
  // set one by one, because zero bytes are not their blank form.
  common::NodeRecord record = common::DecodeNodeRecord(bytes);
  record.address = address;
  for (std::string* text :
       {&record.system_name, &record.sysop_name, &record.contact_field1, &record.contact_field2,
        &record.contact_field3, &record.contact_field4, &record.contact_field5,
        &record.contact_field6, &record.reserved_text_2999, &record.nodelist_line}) {
    *text = common::FixedText("", text->size());
  }
  for (std::string& line : record.note_lines) line = common::FixedText("", line.size());
  record.history.fill(common::EmptyHistoryEntry());
  // Only the bytes from offset 192 on become spaces; the bytes before that stay zero.
  std::fill(record.reserved_tail.begin() + 192, record.reserved_tail.end(), uint8_t{' '});
  return record;
}

std::optional<common::NodeAddress> TypedAddress(NodeEntryScreen& screen, std::string_view text) {
  // ReadTypedAddress gets the current net and the shown node's number, or -1 when the form shows
  // no node.
  const int node_shown = screen.node_shown ? screen.state.node_work_record.address.node : -1;
  return common::ReadTypedAddress(text, screen.state.current_net, node_shown);
}

// An address field that may be left empty: nothing for the empty text, no value for a refusal.
std::optional<common::NodeAddress> OptionalAddress(NodeEntryScreen& screen, int field) {
  const std::string text = Value(screen, field);
  // Empty text yields kNoAddress with a value present. Only unreadable text yields nullopt, and
  // that is what CheckNodeForm refuses.
  if (text.empty()) return common::kNoAddress;
  return TypedAddress(screen, text);
}

// The month before today's: month 12 of the year before for January (99 before 00).
common::RecordDate MonthBefore(const common::RecordDate& today) {
  // The day is 0 in both results. For example, month 1 of year 94 gives month 12 of year 93, and
  // month 5 gives month 4 of the same year.
  if (today.month > 1) return {static_cast<int16_t>(today.month - 1), 0, today.year};
  return {12, 0, static_cast<int16_t>(today.year == 0 ? 99 : today.year - 1)};
}

// Every field of the form into record; the address fields were checked.
void StoreFields(NodeEntryScreen& screen, common::NodeRecord& r, const common::NodeAddress& address,
                 std::string_view today) {
  r.address = address;
  const std::string day_text = Value(screen, kBillingDayField);
  SetValue(screen, kBillingDayField, day_text);
  // The same rounded day goes into billing_date.day and billing_day, so the two always agree after
  // a save.
  const int16_t billing_day = common::RoundToInt16(common::NumericValue(day_text));
  r.billing_date.day = billing_day;
  // Month 0 marks a record that has never been given a creation date. Only then does today become
  // its creation date and billing_date move to the month before; later saves keep both.
  if (r.created_date.month == 0) {
    r.created_date = common::RecordDateFromText(today);
    const common::RecordDate before = MonthBefore(r.created_date);
    r.billing_date.month = before.month;
    r.billing_date.year = before.year;
  }
  // Each width is the record's fixed size for that text, so the typed text is fitted to it.
  r.sysop_name = common::FixedText(Value(screen, kSysopNameField), 25);
  r.contact_field1 = common::FixedText(Value(screen, kContactField1), 30);
  r.contact_field2 = common::FixedText(Value(screen, kContactField2), 20);
  r.contact_field3 = common::FixedText(Value(screen, kContactField3), 20);
  r.contact_field4 = common::FixedText(Value(screen, kContactField4), 2);
  r.contact_field5 = common::FixedText(Value(screen, kContactField5), 10);
  r.contact_field6 = common::FixedText(Value(screen, kContactField6), 12);
  r.billing_status = static_cast<int16_t>(Choice(screen, kBillingStatusField));
  r.system_state = static_cast<int16_t>(Choice(screen, kSystemStateField));
  r.periodic_charge = common::ToSingle(common::NumericValue(Value(screen, kPeriodicChargeField)));
  const int period = Choice(screen, kBillingPeriodField);
  r.billing_period = static_cast<int16_t>(PeriodMonths(period));
  r.billing_day = billing_day;
  // These three dereferences depend on SaveNodeForm having called CheckNodeForm first, which
  // returns early on any of these fields that gives nullopt.
  r.contact_address = *OptionalAddress(screen, kContactAddressField);
  r.alternate_address = *OptionalAddress(screen, kAlternateAddressField);
  r.system_name = common::FixedText(Value(screen, kSystemNameField), 25);
  r.membership_status = static_cast<int16_t>(Choice(screen, kMembershipField));
  r.echo_feed_address = *OptionalAddress(screen, kEchoFeedAddressField);
  r.cost_basis = static_cast<int16_t>(Choice(screen, kCostBasisField));
  r.fixed_fee_flag = static_cast<int16_t>(Choice(screen, kFixedFeeFlagField));
}

}  // namespace

void StartNodeForm(NodeEntryScreen& screen) {
  ReadMenuPage(screen.state, kNodeFormPage);
  // The page is copied before the defaults go in, so SetChoice's fallback is the menu file's own
  // choice and not a net default.
  screen.page_as_read = Page(screen);
  FillNewNodeDefaults(screen);
  SetValue(screen, kSystemNameField, "");
  screen.node_shown = false;
}

void DrawNodeForm(NodeEntryScreen& screen) {
  platform::Screen& s = screen.state.screen;
  DrawForm(screen.state);
  s.Locate(13, 5);
  s.Print(common::BoxDivider(69));
  s.Color(7, 1);
  s.Locate(23, 7);
  s.Print("F1 To View Account History  F2 To List Nodes In Net  F3 To Delete Node");
  s.Color(15);
  // Columns 7, 35 and 60 are where F1, F2 and F3 fall in the legend printed from column 7, so each
  // key name is reprinted in colour 15 over itself.
  for (int column : {7, 35, 60}) {
    s.Locate(23, column);
    s.Print(column == 7 ? "F1" : column == 35 ? "F2" : "F3");
  }
}

void ShowNodeFormMessage(NodeEntryScreen& screen, std::string_view text) {
  platform::Screen& s = screen.state.screen;
  s.Color(14, 1);
  s.Locate(kMessageRow, kMessageColumn);
  s.Print(common::FixedText(text, kMessageWidth));
}

void ClearNodeFormMessage(NodeEntryScreen& screen) {
  platform::Screen& s = screen.state.screen;
  s.Color(7, 1);
  s.Locate(kMessageRow, kMessageColumn);
  s.Print(std::string(kMessageWidth, ' '));
}

bool LookUpNodeAddress(NodeEntryScreen& screen) {
  BillingState& state = screen.state;
  const std::string typed = Value(screen, kAddressField);
  SetValue(screen, kAddressField, typed);
  // Matching the shown node's text counts as success with no lookup. Before any lookup
  // previous_address is empty, so an empty field 1 also returns true.
  if (typed == screen.previous_address) return true;

  const std::optional<common::NodeAddress> address = TypedAddress(screen, typed);
  if (!address) {
    SetValue(screen, kAddressField, screen.previous_address);
    DrawNodeForm(screen);
    // The typed text is cut to 30 characters. The wording depends on whether the text names a node
    // beyond the database.
    ShowNodeFormMessage(screen,
                        "\"" + typed.substr(0, 30) +
                            (common::NamesNodeBeyondDatabase(typed, state.current_net)
                                 ? std::string("\": ") + common::kNodeBeyondDatabaseMessage
                                 : std::string("\" is no node address: type zone:net/node.point")));
    return false;
  }
  // Field 1 is set back to the shown node's text because SaveNodeForm reads the address from it.
  // It gets the typed text again only after a save that was not refused. An empty previous_address
  // means no node was shown, so nothing is stored.
  if (!screen.previous_address.empty()) {
    SetValue(screen, kAddressField, screen.previous_address);
    if (SaveNodeForm(screen) == SaveResult::kRefused) {
      DrawNodeForm(screen);
      CheckNodeForm(screen);  // its message again, over the form drawn anew
      return false;
    }
    SetValue(screen, kAddressField, typed);
  }

  common::NodeRecord& work = state.node_work_record;
  work.address = *address;
  // The net and its config switch before the lookup, so a new node's defaults come from the typed
  // address's own net.
  state.current_net = address->zone_net();
  common::ReadNetConfig(state.data_dir, state.current_net, state.config_buffer);
  ShowDefaultNet(state);
  // FindNodeRecord searches by the address just put into work and puts a found record into
  // node_compare_record.
  if (common::FindNodeRecord(state.data_dir, work, state.node_compare_record)) {
    work = state.node_compare_record;
    FillStoredNode(screen, work);
  } else {
    work = ClearedRecord(*address);
    FillNewNode(screen, *address);
    const common::RecordDate today = common::RecordDateFromText(state.clock->DateText());
    work.created_date = today;
    // A new node is created today, with billing_date on day 0 of this month. Because the month is
    // not 0, StoreFields keeps these dates and sets only the day.
    work.billing_date = common::RecordDate{today.month, 0, today.year};
  }
  screen.node_shown = true;
  DrawNodeForm(screen);
  // previous_address is taken from the field after filling, so it holds FormatAddress's text, and
  // later comparisons are against that form.
  screen.previous_address = Value(screen, kAddressField);
  return true;
}

int CheckNodeForm(NodeEntryScreen& screen) {
  // A refused field 1 returns with no message of its own; LookUpNodeAddress writes that message
  // itself.
  if (!TypedAddress(screen, Value(screen, kAddressField))) return kAddressField;
  for (int field : {kContactAddressField, kAlternateAddressField, kEchoFeedAddressField}) {
    if (!OptionalAddress(screen, field)) {
      std::string label = common::TrimText(Page(screen).field(field).label);
      // A trailing colon is dropped. For example, a label "Feed:" gives "Feed: type
      // zone:net/node.point, or leave it empty".
      if (!label.empty() && label.back() == ':') label.pop_back();
      ShowNodeFormMessage(screen, label + ": type zone:net/node.point, or leave it empty");
      return field;
    }
  }
  return 0;
}

SaveResult SaveNodeForm(NodeEntryScreen& screen, bool delete_node) {
  BillingState& state = screen.state;
  if (!screen.node_shown) return SaveResult::kNothingToStore;
  for (int field = 1; field <= Page(screen).field_count; ++field) {
    if (common::IsFreeField(Page(screen).field(field))) {
      SetValue(screen, field, Value(screen, field));
    }
  }
  if (const int refused = CheckNodeForm(screen)) {
    // current_field points at the refused field, so editing resumes there.
    Page(screen).current_field = static_cast<int16_t>(refused);
    return SaveResult::kRefused;
  }
  // CheckNodeForm returned 0, so field 1 reads as an address here.
  const common::NodeAddress address = *TypedAddress(screen, Value(screen, kAddressField));

  // The record as it stands on disk now keeps what other writers added since the lookup.
  common::NodeRecord record = state.node_work_record;
  record.address = address;
  common::NodeRecord stored;
  // A node not yet on disk keeps the work record; for a new node that is the cleared record with
  // today's dates from LookUpNodeAddress.
  if (common::FindNodeRecord(state.data_dir, record, stored)) record = stored;
  const std::string today = state.clock->DateText();
  StoreFields(screen, record, address, today);
  // A save without delete_node sets the flag back to 0, which also clears an earlier delete mark.
  record.deleted_flag = delete_node ? int16_t{-1} : int16_t{0};
  // The work record takes the form's fields even when the record is not written below.
  state.node_work_record = record;
  if (common::TrimText(record.sysop_name).empty()) return SaveResult::kNothingToStore;

  const WriteResult result = WriteNodeRecord(state, WriteMode::kAddOrReplace);
  // Only a node that is newly added and not deleted gets a reference line; a replace adds none.
  if (result == WriteResult::kAdded && !delete_node) {
    const common::ZoneNet net = address.zone_net();
    AppendReferenceLine(state, net, state.node_work_record);
  }
  // Any other WriteResult is reported as kNothingToStore.
  return result == WriteResult::kAdded || result == WriteResult::kReplaced
             ? SaveResult::kStored
             : SaveResult::kNothingToStore;
}

}  // namespace billing
