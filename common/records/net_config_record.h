// The network configuration record of TALLYMAN.CFG: record 1 is the global record (key 0:0,
// naming the default net), every other record one net's settings. Shared by every program.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/records/config_record_cache.h"
#include "common/values/node_address.h"

namespace common {

inline constexpr int64_t kNetConfigRecordSize = 2212;
// Where a record's Key lies: searches by key read only these 8 bytes of each record.
inline constexpr size_t kNetConfigKeyOffset = 716;
// The two fields a compilation stores on their own, together, once a net's files are on disk.
inline constexpr size_t kLastNodelistNumberOffset = 344;
inline constexpr size_t kRebuildFlagOffset = 712;
inline constexpr char kConfigFileName[] = "TALLYMAN.CFG";
inline constexpr char kDataVersion[] = "2.10";

// Text fields hold exactly their width of bytes (blank-padded when assigned, as read when read);
// a never-written record is zero bytes throughout, which TrimText reads as empty.
struct NetConfigRecord {
  NetConfigRecord();

  NodeAddress net_address;
  std::string domain_name;    // 40
  std::string net_directory;  // 40
  float default_periodic_charge = 0;
  float default_billing_period = 0;
  float default_billing_day = 0;
  int16_t default_billing_status = 0;
  int16_t net_choice_a = 0;
  std::string reserved_text_104;  // 30
  std::array<uint8_t, 8> reserved_134{};
  std::string net_text_a;  // 40
  std::string net_text_b;  // 40
  std::string net_text_c;  // 40
  std::string net_text_d;  // 40
  std::string net_text_e;  // 40
  int16_t reserved_342 = 0;
  float last_nodelist_number = 0;
  float reserved_348 = 0;
  float net_number_a = 0;
  std::string data_version;  // 10
  int16_t net_choice_b = 0;
  int16_t net_choice_c = 0;
  int16_t net_choice_d = 0;
  std::array<std::string, 4> net_lines;  // 30 each
  float net_choice_e = 0;
  float net_choice_f = 0;
  std::string net_text_f;  // 80
  float net_number_b = 0;
  std::string net_text_g;  // 40
  std::string net_text_h;  // 80
  float net_choice_g = 0;
  float net_choice_h = 0;
  float rebuild_flag = 0;
  NodeAddress key;
  std::string message_area_a;  // 40
  std::string message_area_b;  // 40
  int16_t default_cost_basis = 0;
  int16_t default_fixed_fee_flag = 0;
  double volume_share_cost = 0;
  double shared_cost = 0;
  std::string net_text_i;  // 40
  std::array<uint8_t, 1348> reserved_864{};

  bool operator==(const NetConfigRecord&) const = default;
};

NetConfigRecord DecodeNetConfigRecord(std::span<const uint8_t> bytes);
void EncodeNetConfigRecord(const NetConfigRecord& record, std::span<uint8_t> bytes);

// Fills buffer with the record of net from data_dir + TALLYMAN.CFG and returns true, or builds
// the defaults in it and returns false. Zone 0 with a net other than 0 reads record number
// net.net whatever its key. A missing file is created empty; an existing one is opened for reading
// only. Fields the defaults do not set (NetAddress, NetTextA, NetTextI, the never-written reserved
// bytes) keep what the buffer held: after a search that found nothing, the file's last record.
// cache: see ConfigRecordCache; may be null.
bool ReadNetConfig(const std::string& data_dir, const ZoneNet& net, NetConfigRecord& buffer,
                   ConfigRecordCache* cache = nullptr);

}  // namespace common
