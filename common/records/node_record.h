// The 4096-byte record of one node or point in a net's node file, with its 100-entry account
// history. Every program reads the node database through this one layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/records/net_config_record.h"
#include "common/values/node_address.h"

namespace common {

inline constexpr int64_t kNodeRecordSize = 4096;
inline constexpr size_t kHistoryEntrySize = 24;
inline constexpr size_t kHistoryEntryCount = 100;
// Written on every history entry the billing program adds.
inline constexpr int16_t kBillingHistoryEntryType = 13;
// The key of a record, for lookups that read only the address and the deleted flag of a
// candidate instead of all of its 4096 bytes.
inline constexpr size_t kNodeAddressOffset = 0;
inline constexpr size_t kDeletedFlagOffset = 3097;
// What the nodelist compiler's state pass reads of every record of a net, and the one field it
// rewrites, without decoding the rest.
inline constexpr size_t kSystemNameOffset = 8;
inline constexpr size_t kSysopNameOffset = 33;
inline constexpr size_t kNameWidth = 25;
inline constexpr size_t kSystemStateOffset = 3035;
// What the compiler compares of a known entry, and sets in a new one.
inline constexpr size_t kHubFlagOffset = 3079;
inline constexpr size_t kNodelistLineOffset = 3099;
inline constexpr size_t kNodelistLineWidth = 120;
// What an index rebuild checks of every record for the empty defaults it repairs.
inline constexpr size_t kAlternateAddressOffset = 2977;
inline constexpr size_t kContactAddressOffset = 2985;
inline constexpr size_t kEchoFeedAddressOffset = 3059;
inline constexpr size_t kCostBasisOffset = 3085;
// The cost calculation rewrites only this field of a record.
inline constexpr size_t kPeriodicChargeOffset = 169;
inline constexpr size_t kFixedFeeFlagOffset = 3087;

// A record date: month, day and two-digit year. Month 0 means no date.
struct RecordDate {
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;
  bool operator==(const RecordDate&) const = default;
};

// The date of a date text mm-dd-yyyy (or mm-dd-yy): the last two digits give the year.
RecordDate RecordDateFromText(std::string_view date_text);

// One account-history item. Entry 1 of a record's history is the oldest, entry 100 the newest.
struct HistoryEntry {
  HistoryEntry();

  RecordDate date;
  std::string reference;  // 12: kind code and argument
  float amount = 0;       // change of the balance: credits positive, charges negative
  int16_t entry_type = 0;

  bool operator==(const HistoryEntry&) const = default;
};

// All zero with a blank reference: what an unused history place holds.
HistoryEntry EmptyHistoryEntry();

HistoryEntry DecodeHistoryEntry(std::span<const uint8_t> bytes);
void EncodeHistoryEntry(const HistoryEntry& entry, std::span<uint8_t> bytes);

// Text fields hold exactly their width of bytes: blank-padded when built, as read when read. A
// default-constructed record is the decoding of 4096 zero bytes.
struct NodeRecord {
  NodeRecord();

  NodeAddress address;         // a point holds its boss node's number in node
  std::string system_name;     // 25
  std::string sysop_name;      // 25
  std::string contact_field1;  // 30
  std::string contact_field2;  // 20
  std::string contact_field3;  // 20
  std::string contact_field4;  // 2
  std::array<uint8_t, 5> reserved_130{};
  std::string contact_field6;  // 12
  RecordDate created_date;
  float balance = 0;
  RecordDate billing_date;
  RecordDate last_payment_date;
  float periodic_charge = 0;
  std::array<HistoryEntry, kHistoryEntryCount> history;
  std::array<std::string, 5> note_lines;  // 80 each
  int16_t billing_day = 0;
  int16_t billing_period = 0;
  NodeAddress alternate_address;
  NodeAddress contact_address;
  int16_t reserved_2993 = 0;
  int16_t billing_status = 0;  // 1 non-billable, 2 billable, 3 exempt, 4 cancel
  int16_t reserved_2997 = 0;
  std::string reserved_text_2999;  // 36
  int16_t system_state = 0;        // 1 listed, 2 down
  std::array<int16_t, 4> reserved_3037{};
  int16_t status_before_cancel = 0;
  int16_t membership_status = 0;  // 2 current member, 1 written off
  std::string contact_field5;     // 10
  NodeAddress echo_feed_address;
  int16_t statement_requested = 0;
  double statement_from_day = 0;
  int16_t force_billing = 0;
  int16_t hub_flag = 0;
  float reserved_amount = 0;
  int16_t cost_basis = 0;  // 1 fixed fee, 2 even share, 3 by echomail volume, 0 the net's default
  int16_t fixed_fee_flag = 0;
  std::array<uint8_t, 8> reserved_3089{};
  int16_t deleted_flag = 0;   // -1 deleted
  std::string nodelist_line;  // 120
  std::array<uint8_t, 877> reserved_tail{};

  bool operator==(const NodeRecord&) const = default;
};

NodeRecord DecodeNodeRecord(std::span<const uint8_t> bytes);
void EncodeNodeRecord(const NodeRecord& record, std::span<uint8_t> bytes);

// The record the nodelist compiler creates for a new entry of the net whose settings are `net`,
// dated today (mm-dd-yyyy): blank names and texts, the net's defaults for new nodes, an empty
// history, listed (SystemState 1), a current member, no alternate or echo feed address, and the
// record's own address as contact address. The compiler then sets the names, the nodelist line
// and the down and hub marks of the entry.
NodeRecord NewNodeRecord(const NodeAddress& address, const NetConfigRecord& net,
                         std::string_view today);

}  // namespace common
