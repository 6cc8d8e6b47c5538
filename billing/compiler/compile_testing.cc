#include "billing/compiler/compile_testing.h"

#include <cstdio>

#include "billing/compiler/nodelist_crc.h"
#include "billing/settings/config_store.h"
#include "common/net_config_record.h"
#include "common/node_index.h"
#include "common/record_bytes.h"
#include "common/value_routines.h"
#include "testing/temp_dir.h"

namespace billing {

void ConfigureNet(const TestState& t, int16_t zone, int16_t net, const std::string& domain,
                  float last_nodelist_number) {
  // Record 1 is always the global record; nets follow it.
  if (!t.dir.Exists(common::kConfigFileName) || t.dir.Size(common::kConfigFileName) == 0) {
    common::NetConfigRecord global;
    common::ReadNetConfig(t.dir.prefix(), 0, 0, global);
    SaveNetConfig(t.dir.prefix(), 0, 0, global);
  }
  common::NetConfigRecord record;
  common::ReadNetConfig(t.dir.prefix(), zone, net, record);
  record.domain_name = common::FixedText(domain, 40);
  record.last_nodelist_number = last_nodelist_number;
  SaveNetConfig(t.dir.prefix(), zone, net, record);
}

void ConfigureDefaultNet(TestState& t, int16_t zone, int16_t net) {
  common::NetConfigRecord global;
  common::ReadNetConfig(t.dir.prefix(), 0, 0, global);
  global.net_address = common::NodeAddress{zone, net, 0, 0};
  SaveNetConfig(t.dir.prefix(), 0, 0, global);
  t.state.current_net = common::ZoneNet{static_cast<float>(zone), static_cast<float>(net)};
}

std::string ListText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\x1A";
}

std::string CheckedListText(const std::vector<std::string>& lines) {
  std::string text = ListText(lines);
  char value[8];
  std::snprintf(value, sizeof value, "%05u", static_cast<unsigned>(NodelistBodyCrc(text)));
  const size_t first_end = text.find("\r\n");
  const size_t colon = text.rfind(':', first_end);
  return text.substr(0, colon) + ": " + value + text.substr(first_end);
}

std::vector<common::NodeRecord> NodeRecords(const TestState& t, float zone, float net) {
  std::string bytes =
      testing_support::ReadFileBytes(common::NodeFileName(t.dir.prefix(), zone, net));
  std::vector<common::NodeRecord> records;
  for (size_t at = 0; at + common::kNodeRecordSize <= bytes.size(); at += common::kNodeRecordSize) {
    records.push_back(common::DecodeNodeRecord(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(bytes.data()) + at, common::kNodeRecordSize)));
  }
  return records;
}

std::string CompileReport(const TestState& t, float zone, float net) {
  std::string name = "N" + common::NetFileKey(zone, net) + ".NLR";
  return t.dir.Exists(name) ? t.dir.Read(name) : "";
}

std::string Pad(const std::string& text, size_t width) { return common::FixedText(text, width); }

}  // namespace billing
