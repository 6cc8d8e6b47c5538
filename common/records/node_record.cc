/*
 * Converts the 4096-byte node record and its 24-byte history entries between raw bytes and
 * structs, and builds the record for a new node. DecodeNodeRecord and EncodeNodeRecord visit the
 * same fixed offsets in the same order, with reserved ranges kept as raw bytes, integers or text,
 * so the encoder gives back exactly the bytes the decoder read. Both take the whole record span
 * and rely on the record_bytes helpers for the little-endian integers, singles, doubles, addresses
 * and fixed-width texts. NewNodeRecord starts from the default record, which encodes as all zeros,
 * blanks its texts and fills in the net's defaults.
 */
#include "common/records/node_record.h"

#include <algorithm>

#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"

namespace common {

namespace {

// clang-format off
// NodeRecord, offsets from 0:
//    0    8   Address (4 x i16)             2985    8   ContactAddress (4 x i16)
//    8   25   SystemName                    2993    2   reserved i16
//   33   25   SysopName                     2995    2   BillingStatus
//   58   30   ContactField1                 2997    2   reserved i16
//   88   20   ContactField2                 2999   36   reserved text
//  108   20   ContactField3                 3035    2   SystemState
//  128    2   ContactField4                 3037    8   reserved (4 x i16)
//  130    5   reserved bytes                3045    2   StatusBeforeCancel
//  135   12   ContactField6                 3047    2   MembershipStatus
//  147    6   CreatedDate (3 x i16)         3049   10   ContactField5
//  153    4   Balance (single)              3059    8   EchoFeedAddress (4 x i16)
//  157    6   BillingDate                   3067    2   StatementRequested
//  163    6   LastPaymentDate               3069    8   StatementFromDay (double)
//  169    4   PeriodicCharge (single)       3077    2   ForceBilling
//  173 2400   History (100 x 24)            3079    2   HubFlag
// 2573  400   NoteLines (5 x text 80)       3081    4   ReservedAmount (single)
// 2973    2   BillingDay                    3085    2   CostBasis
// 2975    2   BillingPeriod                 3087    2   FixedFeeFlag
// 2977    8   AlternateAddress (4 x i16)    3089    8   reserved bytes
//                                           3097    2   DeletedFlag
//                                           3099  120   NodelistLine
//                                           3219  877   reserved tail
//
// HistoryEntry, offsets from the entry's first byte (entry i at 173 + 24 x (i - 1)):
//    0    6   Month, Day, Year (3 x i16)      18    4   Amount (single)
//    6   12   Reference                       22    2   EntryType
// clang-format on

constexpr size_t kHistoryOffset = 173;
// Follows the history: 173 + 100 x 24 = 2573. Five lines of 80 end at 2973, where BillingDay
// starts.
constexpr size_t kNoteLinesOffset = 2573;
// Both the decoder and the encoder step through the note lines with this width, so it also sets
// where each line starts.
constexpr size_t kNoteLineWidth = 80;
// The tail of a compiled record: what the compiler's record buffer held past the fields.
constexpr size_t kNewTailZeroBytes = 192;

// A date is three consecutive little-endian int16s in the order month, day, year, so it takes 6
// bytes at `offset`.
RecordDate GetDate(std::span<const uint8_t> bytes, size_t offset) {
  return RecordDate{GetInt16(bytes, offset), GetInt16(bytes, offset + 2),
                    GetInt16(bytes, offset + 4)};
}

// Writes the same month, day, year order that GetDate reads, so a date round-trips.
void PutDate(std::span<uint8_t> bytes, size_t offset, const RecordDate& date) {
  PutInt16(bytes, offset, date.month);
  PutInt16(bytes, offset + 2, date.day);
  PutInt16(bytes, offset + 4, date.year);
}

// Copies exactly N raw bytes with no conversion. The span must hold offset + N bytes.
template <size_t N>
void GetBytes(std::span<const uint8_t> bytes, size_t offset, std::array<uint8_t, N>& out) {
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
}

// Mirror of GetBytes: the N bytes of `in` go back unchanged at `offset`.
template <size_t N>
void PutBytes(std::span<uint8_t> bytes, size_t offset, const std::array<uint8_t, N>& in) {
  std::copy(in.begin(), in.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

// Reads the month from characters 0 and 1, the day from 3 and 4, and the year from the last two
// characters. For "12-31-2004" that gives 12, 31 and "04", which is 4. The text needs at least
// three characters, because string_view::substr throws when its start is past the end.
RecordDate RecordDateFromText(std::string_view date_text) {
  auto number = [](std::string_view digits) { return RoundToInt16(NumericValue(digits)); };
  return RecordDate{number(date_text.substr(0, 2)), number(date_text.substr(3, 2)),
                    number(date_text.substr(date_text.size() >= 2 ? date_text.size() - 2 : 0))};
}

// Sizing the reference to 12 NUL bytes makes a default entry encode as 24 zero bytes. That keeps
// the default NodeRecord the all-zero record.
HistoryEntry::HistoryEntry() : reference(12, '\0') {}

// Unlike the default entry, the reference is blank-filled, so an unused place encodes as 6 zero
// bytes, 12 blanks and 6 zero bytes.
HistoryEntry EmptyHistoryEntry() {
  HistoryEntry entry;
  entry.reference = FixedText("", 12);
  return entry;
}

// `b` starts at the entry's first byte, and the offsets are relative to it. The span may run on
// past the 24 bytes.
HistoryEntry DecodeHistoryEntry(std::span<const uint8_t> b) {
  HistoryEntry e;
  e.date = GetDate(b, 0);
  e.reference = GetText(b, 6, 12);
  e.amount = GetSingle(b, 18);
  e.entry_type = GetInt16(b, 22);
  return e;
}

// Writes all 24 bytes of the entry at the same offsets DecodeHistoryEntry reads.
void EncodeHistoryEntry(const HistoryEntry& e, std::span<uint8_t> b) {
  PutDate(b, 0, e.date);
  PutText(b, 6, 12, e.reference);
  PutSingle(b, 18, e.amount);
  PutInt16(b, 22, e.entry_type);
}

// Each text is preset to its field width in NUL bytes. Encoding therefore writes zeros there, and
// NewNodeRecord reads these sizes back as the widths to blank-fill.
NodeRecord::NodeRecord()
    : system_name(25, '\0'),
      sysop_name(25, '\0'),
      contact_field1(30, '\0'),
      contact_field2(20, '\0'),
      contact_field3(20, '\0'),
      contact_field4(2, '\0'),
      contact_field6(12, '\0'),
      note_lines{std::string(80, '\0'), std::string(80, '\0'), std::string(80, '\0'),
                 std::string(80, '\0'), std::string(80, '\0')},
      reserved_text_2999(36, '\0'),
      contact_field5(10, '\0'),
      nodelist_line(120, '\0') {}

// `b` must hold the whole 4096-byte record. Every range of the layout, reserved ones included, is
// copied into a member so that encoding can restore it.
NodeRecord DecodeNodeRecord(std::span<const uint8_t> b) {
  NodeRecord r;
  r.address = GetNodeAddress(b, 0);
  r.system_name = GetText(b, 8, 25);
  r.sysop_name = GetText(b, 33, 25);
  r.contact_field1 = GetText(b, 58, 30);
  r.contact_field2 = GetText(b, 88, 20);
  r.contact_field3 = GetText(b, 108, 20);
  r.contact_field4 = GetText(b, 128, 2);
  GetBytes(b, 130, r.reserved_130);
  r.contact_field6 = GetText(b, 135, 12);
  r.created_date = GetDate(b, 147);
  r.balance = GetSingle(b, 153);
  r.billing_date = GetDate(b, 157);
  r.last_payment_date = GetDate(b, 163);
  r.periodic_charge = GetSingle(b, 169);
  for (size_t i = 0; i < kHistoryEntryCount; ++i) {
    // Entry i (0-based) starts at 173 + 24 x i. The last one, i = 99, covers bytes 2549 to 2572.
    r.history[i] = DecodeHistoryEntry(b.subspan(kHistoryOffset + kHistoryEntrySize * i));
  }
  for (size_t i = 0; i < r.note_lines.size(); ++i) {
    r.note_lines[i] = GetText(b, kNoteLinesOffset + kNoteLineWidth * i, kNoteLineWidth);
  }
  r.billing_day = GetInt16(b, 2973);
  r.billing_period = GetInt16(b, 2975);
  r.alternate_address = GetNodeAddress(b, 2977);
  r.contact_address = GetNodeAddress(b, 2985);
  r.reserved_2993 = GetInt16(b, 2993);
  r.billing_status = GetInt16(b, 2995);
  r.reserved_2997 = GetInt16(b, 2997);
  r.reserved_text_2999 = GetText(b, 2999, 36);
  r.system_state = GetInt16(b, 3035);
  // Four int16s cover the reserved bytes 3037 to 3044.
  for (size_t i = 0; i < r.reserved_3037.size(); ++i) {
    r.reserved_3037[i] = GetInt16(b, 3037 + 2 * i);
  }
  r.status_before_cancel = GetInt16(b, 3045);
  r.membership_status = GetInt16(b, 3047);
  r.contact_field5 = GetText(b, 3049, 10);
  r.echo_feed_address = GetNodeAddress(b, 3059);
  r.statement_requested = GetInt16(b, 3067);
  r.statement_from_day = GetDouble(b, 3069);
  r.force_billing = GetInt16(b, 3077);
  r.hub_flag = GetInt16(b, 3079);
  r.reserved_amount = GetSingle(b, 3081);
  r.cost_basis = GetInt16(b, 3085);
  r.fixed_fee_flag = GetInt16(b, 3087);
  GetBytes(b, 3089, r.reserved_3089);
  r.deleted_flag = GetInt16(b, 3097);
  r.nodelist_line = GetText(b, 3099, 120);
  // The last 877 bytes, 3219 to 4095, are kept raw.
  GetBytes(b, 3219, r.reserved_tail);
  return r;
}

// The fields tile the layout from 0 to 4096 without a gap. Every byte of `b` in that range is
// overwritten, whatever it held before.
void EncodeNodeRecord(const NodeRecord& r, std::span<uint8_t> b) {
  PutNodeAddress(b, 0, r.address);
  PutText(b, 8, 25, r.system_name);
  PutText(b, 33, 25, r.sysop_name);
  PutText(b, 58, 30, r.contact_field1);
  PutText(b, 88, 20, r.contact_field2);
  PutText(b, 108, 20, r.contact_field3);
  PutText(b, 128, 2, r.contact_field4);
  PutBytes(b, 130, r.reserved_130);
  PutText(b, 135, 12, r.contact_field6);
  PutDate(b, 147, r.created_date);
  PutSingle(b, 153, r.balance);
  PutDate(b, 157, r.billing_date);
  PutDate(b, 163, r.last_payment_date);
  PutSingle(b, 169, r.periodic_charge);
  for (size_t i = 0; i < kHistoryEntryCount; ++i) {
    EncodeHistoryEntry(r.history[i], b.subspan(kHistoryOffset + kHistoryEntrySize * i));
  }
  for (size_t i = 0; i < r.note_lines.size(); ++i) {
    PutText(b, kNoteLinesOffset + kNoteLineWidth * i, kNoteLineWidth, r.note_lines[i]);
  }
  PutInt16(b, 2973, r.billing_day);
  PutInt16(b, 2975, r.billing_period);
  PutNodeAddress(b, 2977, r.alternate_address);
  PutNodeAddress(b, 2985, r.contact_address);
  PutInt16(b, 2993, r.reserved_2993);
  PutInt16(b, 2995, r.billing_status);
  PutInt16(b, 2997, r.reserved_2997);
  PutText(b, 2999, 36, r.reserved_text_2999);
  PutInt16(b, 3035, r.system_state);
  for (size_t i = 0; i < r.reserved_3037.size(); ++i) {
    PutInt16(b, 3037 + 2 * i, r.reserved_3037[i]);
  }
  PutInt16(b, 3045, r.status_before_cancel);
  PutInt16(b, 3047, r.membership_status);
  PutText(b, 3049, 10, r.contact_field5);
  PutNodeAddress(b, 3059, r.echo_feed_address);
  PutInt16(b, 3067, r.statement_requested);
  PutDouble(b, 3069, r.statement_from_day);
  PutInt16(b, 3077, r.force_billing);
  PutInt16(b, 3079, r.hub_flag);
  PutSingle(b, 3081, r.reserved_amount);
  PutInt16(b, 3085, r.cost_basis);
  PutInt16(b, 3087, r.fixed_fee_flag);
  PutBytes(b, 3089, r.reserved_3089);
  PutInt16(b, 3097, r.deleted_flag);
  PutText(b, 3099, 120, r.nodelist_line);
  PutBytes(b, 3219, r.reserved_tail);
}

// Builds the record in a fixed order: blank texts first, then the history, dates and the net's
// defaults, then the tail. The date text must be mm-dd-yyyy or mm-dd-yy.
NodeRecord NewNodeRecord(const NodeAddress& address, const NetConfigRecord& net,
                         std::string_view today) {
  NodeRecord r;
  r.address = address;
  // Each string still has the width the constructor gave it, and FixedText("", width) turns it
  // into that many blanks. This loop must run before any of these strings is assigned another
  // value.
  for (std::string* text : {&r.system_name, &r.sysop_name, &r.contact_field1, &r.contact_field2,
                            &r.contact_field3, &r.contact_field4, &r.contact_field6,
                            &r.reserved_text_2999, &r.contact_field5, &r.nodelist_line}) {
    *text = FixedText("", text->size());
  }
  // Note lines are blank-filled at the same width the encoder writes.
  for (std::string& line : r.note_lines) line = FixedText("", kNoteLineWidth);
  // Each of the 100 places gets the blank-reference entry, so the history encodes as zeros and
  // blanks rather than all zeros.
  r.history.fill(EmptyHistoryEntry());
  r.created_date = RecordDateFromText(today);
  // The billing date keeps the creation month and year and takes the rounded net billing day. For
  // "03-07-1993" with a default of 14.5 it becomes 3, 14, 93.
  const int16_t billing_day = RoundToInt16(net.default_billing_day);
  r.billing_date = RecordDate{r.created_date.month, billing_day, r.created_date.year};
  r.periodic_charge = net.default_periodic_charge;
  r.billing_day = billing_day;
  r.billing_period = RoundToInt16(net.default_billing_period);
  r.alternate_address = kNoAddress;
  // A new record is its own contact.
  r.contact_address = address;
  r.billing_status = net.default_billing_status;
  r.system_state = 1;
  r.membership_status = 2;
  r.echo_feed_address = kNoAddress;
  r.cost_basis = net.default_cost_basis;
  r.fixed_fee_flag = net.default_fixed_fee_flag;
  // The first 192 tail bytes stay zero and the remaining 877 - 192 = 685 become blanks.
  std::fill(r.reserved_tail.begin() + kNewTailZeroBytes, r.reserved_tail.end(), uint8_t{' '});
  return r;
}

}  // namespace common
