/*
 * Converts TALLYMAN.CFG records between their fixed byte layout and NetConfigRecord, and reads the
 * record for one net into a caller's buffer. In ReadNetConfig, zone 0 with a nonzero net names a
 * record by its number; any other zone and net is a key matched against each record's Key. A
 * passed ConfigRecordCache finds that key, and the record's own key then confirms it. Without a
 * cache, or when the cache proves stale, the file is walked from record 1. On a miss the buffer
 * receives the last record, if there is one, and BuildDefaults then writes defaults over most of
 * it.
 */
#include "common/records/net_config_record.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "platform/files/record_file.h"

namespace common {

namespace {

// clang-format off
// offset width field
//    0    8   NetAddress (4 x i16)        356  10   DataVersion
//    8   40   DomainName                  366   2   NetChoiceB
//   48   40   NetDirectory                368   2   NetChoiceC
//   88    4   DefaultPeriodicCharge       370   2   NetChoiceD
//   92    4   DefaultBillingPeriod        372 120   NetLines (4 x text 30)
//   96    4   DefaultBillingDay           492   4   NetChoiceE
//  100    2   DefaultBillingStatus        496   4   NetChoiceF
//  102    2   NetChoiceA                  500  80   NetTextF
//  104   30   reserved text               580   4   NetNumberB
//  134    8   reserved bytes              584  40   NetTextG
//  142   40   NetTextA                    624  80   NetTextH
//  182   40   NetTextB                    704   4   NetChoiceG
//  222   40   NetTextC                    708   4   NetChoiceH
//  262   40   NetTextD                    712   4   RebuildFlag
//  302   40   NetTextE                    716   8   Key (4 x i16)
//  342    2   reserved i16                724  40   MessageAreaA
//  344    4   LastNodelistNumber          764  40   MessageAreaB
//  348    4   reserved single             804   2   DefaultCostBasis
//  352    4   NetNumberA                  806   2   DefaultFixedFeeFlag
//                                         808   8   VolumeShareCost (double)
//                                         816   8   SharedCost (double)
//                                         824  40   NetTextI
//                                         864 1348  reserved bytes
// clang-format on

void BuildDefaults(const ZoneNet& net, NetConfigRecord& record) {
  // net_address, net_text_a, net_text_i and the reserved bytes at 134 and 864 are never set here,
  // so they keep what the buffer held: after a missed search, the last record's values. The key
  // zone is the rounded zone.
  int16_t key_zone = RoundToInt16(net.zone);
  // A zone that rounds to 0 gives the key 0:0, whatever net was asked for.
  record.key = NodeAddress{key_zone, key_zone == 0 ? int16_t{0} : RoundToInt16(net.net), 0, 0};
  // Only zones above 0 and below 7 get this domain name: zone 2 does, while zones 0 and 7 do not.
  record.domain_name = FixedText(net.zone > 0 && net.zone < 7 ? "FIDONET" : "", 40);
  record.net_directory = FixedText("", 40);
  record.reserved_text_104 = FixedText("", 30);
  for (std::string* text :
       {&record.net_text_b, &record.net_text_c, &record.net_text_d, &record.net_text_e,
        &record.net_text_g, &record.message_area_a, &record.message_area_b}) {
    *text = FixedText("", 40);
  }
  for (std::string& line : record.net_lines) line = FixedText("", 30);
  record.net_text_f = FixedText("", 80);
  record.net_text_h = FixedText("", 80);
  record.default_periodic_charge = 0;
  record.default_billing_period = 1;
  record.default_billing_day = 1;
  record.default_billing_status = 1;
  record.net_choice_a = 1;
  record.reserved_342 = 14;
  record.last_nodelist_number = 0;
  record.reserved_348 = 0;
  record.net_number_a = 0;
  record.data_version = FixedText(kDataVersion, 10);
  record.net_choice_b = 1;
  record.net_choice_c = 1;
  record.net_choice_d = 1;
  record.net_choice_e = 1;
  record.net_choice_f = 1;
  record.net_number_b = 45;
  record.net_choice_g = 2;
  record.net_choice_h = 1;
  record.rebuild_flag = 0;
  record.default_cost_basis = 1;
  record.default_fixed_fee_flag = 1;
  record.volume_share_cost = 0;
  record.shared_cost = 0;
}

}  // namespace

// Each text starts as NUL bytes of exactly its field width, the width the codec reads and writes.
NetConfigRecord::NetConfigRecord()
    : domain_name(40, '\0'),
      net_directory(40, '\0'),
      reserved_text_104(30, '\0'),
      net_text_a(40, '\0'),
      net_text_b(40, '\0'),
      net_text_c(40, '\0'),
      net_text_d(40, '\0'),
      net_text_e(40, '\0'),
      data_version(10, '\0'),
      net_lines{std::string(30, '\0'), std::string(30, '\0'), std::string(30, '\0'),
                std::string(30, '\0')},
      net_text_f(80, '\0'),
      net_text_g(40, '\0'),
      net_text_h(80, '\0'),
      message_area_a(40, '\0'),
      message_area_b(40, '\0'),
      net_text_i(40, '\0') {}

// Reads the layout in the table above, which ends at 864 + 1348 = 2212 bytes, so b must hold at
// least that many.
NetConfigRecord DecodeNetConfigRecord(std::span<const uint8_t> b) {
  NetConfigRecord r;
  r.net_address = GetNodeAddress(b, 0);
  r.domain_name = GetText(b, 8, 40);
  r.net_directory = GetText(b, 48, 40);
  r.default_periodic_charge = GetSingle(b, 88);
  r.default_billing_period = GetSingle(b, 92);
  r.default_billing_day = GetSingle(b, 96);
  r.default_billing_status = GetInt16(b, 100);
  r.net_choice_a = GetInt16(b, 102);
  r.reserved_text_104 = GetText(b, 104, 30);
  // The reserved byte blocks at 134 and 864 are copied unchanged, so a record that is decoded and
  // encoded again keeps them.
  std::copy_n(b.begin() + 134, 8, r.reserved_134.begin());
  r.net_text_a = GetText(b, 142, 40);
  r.net_text_b = GetText(b, 182, 40);
  r.net_text_c = GetText(b, 222, 40);
  r.net_text_d = GetText(b, 262, 40);
  r.net_text_e = GetText(b, 302, 40);
  r.reserved_342 = GetInt16(b, 342);
  r.last_nodelist_number = GetSingle(b, kLastNodelistNumberOffset);
  r.reserved_348 = GetSingle(b, 348);
  r.net_number_a = GetSingle(b, 352);
  r.data_version = GetText(b, 356, 10);
  r.net_choice_b = GetInt16(b, 366);
  r.net_choice_c = GetInt16(b, 368);
  r.net_choice_d = GetInt16(b, 370);
  for (size_t i = 0; i < 4; ++i) r.net_lines[i] = GetText(b, 372 + 30 * i, 30);
  r.net_choice_e = GetSingle(b, 492);
  r.net_choice_f = GetSingle(b, 496);
  r.net_text_f = GetText(b, 500, 80);
  r.net_number_b = GetSingle(b, 580);
  r.net_text_g = GetText(b, 584, 40);
  r.net_text_h = GetText(b, 624, 80);
  r.net_choice_g = GetSingle(b, 704);
  r.net_choice_h = GetSingle(b, 708);
  r.rebuild_flag = GetSingle(b, kRebuildFlagOffset);
  r.key = GetNodeAddress(b, kNetConfigKeyOffset);
  r.message_area_a = GetText(b, 724, 40);
  r.message_area_b = GetText(b, 764, 40);
  r.default_cost_basis = GetInt16(b, 804);
  r.default_fixed_fee_flag = GetInt16(b, 806);
  r.volume_share_cost = GetDouble(b, 808);
  r.shared_cost = GetDouble(b, 816);
  r.net_text_i = GetText(b, 824, 40);
  std::copy_n(b.begin() + 864, 1348, r.reserved_864.begin());
  return r;
}

// Mirrors DecodeNetConfigRecord offset by offset.
void EncodeNetConfigRecord(const NetConfigRecord& r, std::span<uint8_t> b) {
  PutNodeAddress(b, 0, r.net_address);
  PutText(b, 8, 40, r.domain_name);
  PutText(b, 48, 40, r.net_directory);
  PutSingle(b, 88, r.default_periodic_charge);
  PutSingle(b, 92, r.default_billing_period);
  PutSingle(b, 96, r.default_billing_day);
  PutInt16(b, 100, r.default_billing_status);
  PutInt16(b, 102, r.net_choice_a);
  PutText(b, 104, 30, r.reserved_text_104);
  std::copy(r.reserved_134.begin(), r.reserved_134.end(), b.begin() + 134);
  PutText(b, 142, 40, r.net_text_a);
  PutText(b, 182, 40, r.net_text_b);
  PutText(b, 222, 40, r.net_text_c);
  PutText(b, 262, 40, r.net_text_d);
  PutText(b, 302, 40, r.net_text_e);
  PutInt16(b, 342, r.reserved_342);
  PutSingle(b, kLastNodelistNumberOffset, r.last_nodelist_number);
  PutSingle(b, 348, r.reserved_348);
  PutSingle(b, 352, r.net_number_a);
  PutText(b, 356, 10, r.data_version);
  PutInt16(b, 366, r.net_choice_b);
  PutInt16(b, 368, r.net_choice_c);
  PutInt16(b, 370, r.net_choice_d);
  for (size_t i = 0; i < 4; ++i) PutText(b, 372 + 30 * i, 30, r.net_lines[i]);
  PutSingle(b, 492, r.net_choice_e);
  PutSingle(b, 496, r.net_choice_f);
  PutText(b, 500, 80, r.net_text_f);
  PutSingle(b, 580, r.net_number_b);
  PutText(b, 584, 40, r.net_text_g);
  PutText(b, 624, 80, r.net_text_h);
  PutSingle(b, 704, r.net_choice_g);
  PutSingle(b, 708, r.net_choice_h);
  PutSingle(b, kRebuildFlagOffset, r.rebuild_flag);
  PutNodeAddress(b, kNetConfigKeyOffset, r.key);
  PutText(b, 724, 40, r.message_area_a);
  PutText(b, 764, 40, r.message_area_b);
  PutInt16(b, 804, r.default_cost_basis);
  PutInt16(b, 806, r.default_fixed_fee_flag);
  PutDouble(b, 808, r.volume_share_cost);
  PutDouble(b, 816, r.shared_cost);
  PutText(b, 824, 40, r.net_text_i);
  std::copy(r.reserved_864.begin(), r.reserved_864.end(), b.begin() + 864);
}

namespace {

// The key search with the cache: the record it names, confirmed by its key, or the last record
// when none has the key, which a search of the file would have left in the buffer. Returns
// nullopt when the file does not hold what the cache says.
std::optional<bool> ReadByCachedKey(const platform::RecordFile& file, const ZoneNet& net,
                                    NetConfigRecord& buffer, ConfigRecordCache& cache) {
  // Counting first lets the cache learn its keys on first use. The count also names the record
  // read on a miss.
  const int64_t record_count = cache.RecordCount();
  // Searches from record 1 for the first key equal to net as numbers. A net such as 2:5020.5
  // matches no key and gives 0.
  const int64_t record_number = cache.FindKey(net, 1);
  std::vector<uint8_t> bytes(kNetConfigRecordSize);
  // On a miss the last record goes into the buffer, just as the walk of the file leaves it. An
  // empty file leaves the buffer untouched.
  if (record_number == 0) {
    if (record_count > 0) {
      file.ReadRecord(record_count, bytes);
      buffer = DecodeNetConfigRecord(bytes);
    }
    return false;
  }
  file.ReadRecord(record_number, bytes);
  NetConfigRecord record = DecodeNetConfigRecord(bytes);
  // The record's own key must match. When the file has changed behind the cache, nullopt sends the
  // caller to a search of the file.
  if (record.key.zone != net.zone || record.key.net != net.net) return std::nullopt;
  buffer = std::move(record);
  return true;
}

}  // namespace

// Returns whether the record was found. The buffer receives that record, or on a miss the defaults
// for net written over the last record, or over what the buffer held when there is no record to
// read.
bool ReadNetConfig(const std::string& data_dir, const ZoneNet& net, NetConfigRecord& buffer,
                   ConfigRecordCache* cache) {
  std::optional<platform::RecordFile> own_file;
  // Only read here: a configuration the program may not write (a report run by another user)
  // still serves.
  if (cache == nullptr) {
    own_file.emplace(data_dir + kConfigFileName, kNetConfigRecordSize,
                     platform::RecordFile::Mode::kReadOrCreate);
  }
  // With a cache, the file it holds open for data_dir is used. A different directory makes the
  // cache reopen the file and drop its learnt keys.
  const platform::RecordFile& file = cache != nullptr ? cache->File(data_dir) : *own_file;
  std::vector<uint8_t> bytes(kNetConfigRecordSize);
  bool found = false;
  std::optional<bool> cached;
  // Zone 0 with a nonzero net is a record number, so 0:3 means record 3. The pair 0:0 is an
  // ordinary key search for key 0:0.
  const bool record_number_mode = net.zone == 0.0f && net.net != 0.0f;
  if (cache != nullptr && !record_number_mode) {
    cached = ReadByCachedKey(file, net, buffer, *cache);
    // nullopt means the cache did not match the file: its keys are dropped, cached stays empty and
    // the walk below searches the file.
    if (!cached) cache->Forget();
  }
  // The file's count is needed only when the cache gave no answer.
  const int64_t record_count = cached ? 0 : file.RecordCount();
  if (cached) {
    found = *cached;
  } else if (record_number_mode) {
    int64_t record_number = RoundToInt32(net.net);
    // A number outside 1 to the count leaves the buffer as it was, and the defaults are then built
    // over it.
    if (record_number >= 1 && record_number <= record_count) {
      file.ReadRecord(record_number, bytes);
      buffer = DecodeNetConfigRecord(bytes);
      found = true;
    }
  } else {
    // Only the key of each record is looked at; the record the search stops on (the match, or
    // on a miss the last one) is the one the buffer receives.
    for (int64_t r = 1; r <= record_count; ++r) {
      // Only the key of each record is read before the match; the full decode waits for the record
      // the walk stops on.
      file.ReadRecord(r, bytes);
      const NodeAddress key = GetNodeAddress(bytes, kNetConfigKeyOffset);
      // Keys are compared with the float zone and net as numbers, so a fractional net never
      // matches.
      found = key.zone == net.zone && key.net == net.net;
      // A count of 0 skips the loop and leaves the buffer untouched.
      if (found || r == record_count) {
        buffer = DecodeNetConfigRecord(bytes);
        break;
      }
    }
  }
  if (found) {
    // A found record whose cost basis or fixed-fee flag is 0 is read as 1, the same value
    // BuildDefaults gives.
    if (buffer.default_cost_basis == 0) buffer.default_cost_basis = 1;
    if (buffer.default_fixed_fee_flag == 0) buffer.default_fixed_fee_flag = 1;
  } else {
    // The defaults set the key from net (0:0 for any zone that rounds to 0) and replace most
    // members, but keep the five that BuildDefaults never sets.
    BuildDefaults(net, buffer);
  }
  return found;
}

}  // namespace common
