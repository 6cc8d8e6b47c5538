#include "reports/test_net.h"

#include <sstream>

#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "platform/files/atomic_file.h"
#include "platform/files/record_file.h"
#include "platform/processes/clock.h"

namespace reports {

common::NodeRecord TestRecord(common::NodeAddress address, const std::string& sysop_name,
                              int16_t billing_status, float balance, float periodic_charge) {
  common::NodeRecord record =
      common::NewNodeRecord(address, common::NetConfigRecord(), "05-07-1993");
  SetText(record.sysop_name, sysop_name);
  SetText(record.system_name, sysop_name + " BBS");
  record.billing_status = billing_status;
  record.balance = balance;
  record.periodic_charge = periodic_charge;
  return record;
}

void SetText(std::string& field, const std::string& text) {
  field = common::FixedText(text, field.size());
}

void WriteDefaultNet(const std::string& data_dir, int16_t zone, int16_t net) {
  common::NetConfigRecord global;
  common::ReadNetConfig(data_dir, {0, 0}, global);
  global.net_address = common::NodeAddress{zone, net, 0, 0};
  std::vector<uint8_t> bytes(common::kNetConfigRecordSize);
  common::EncodeNetConfigRecord(global, bytes);
  platform::RecordFile file(data_dir + common::kConfigFileName, common::kNetConfigRecordSize);
  file.WriteRecord(1, bytes);
}

void WriteNetRecord(const std::string& data_dir, const common::ZoneNet& net) {
  common::NetConfigRecord record;
  common::ReadNetConfig(data_dir, net, record);  // the defaults of a new net
  std::vector<uint8_t> bytes(common::kNetConfigRecordSize);
  common::EncodeNetConfigRecord(record, bytes);
  platform::RecordFile file(data_dir + common::kConfigFileName, common::kNetConfigRecordSize);
  file.WriteRecord(file.RecordCount() + 1, bytes);
}

void WriteNet(const std::string& data_dir, const common::ZoneNet& net,
              const std::vector<common::NodeRecord>& records,
              const std::vector<int16_t>& slot_words, const std::vector<int16_t>& point_words) {
  const size_t record_size = size_t(common::kNodeRecordSize);
  std::vector<uint8_t> node_bytes(records.size() * record_size);
  for (size_t i = 0; i < records.size(); ++i) {
    common::EncodeNodeRecord(records[i],
                             std::span<uint8_t>(node_bytes).subspan(i * record_size, record_size));
  }
  platform::ReplaceFile(common::NodeFileName(data_dir, net),
                        std::string(node_bytes.begin(), node_bytes.end()));

  std::vector<uint8_t> index((size_t(common::kNodeSlotCount) + point_words.size()) * 2, 0);
  for (size_t k = 0; k < slot_words.size(); ++k) common::PutInt16(index, 2 * k, slot_words[k]);
  for (size_t k = 0; k < point_words.size(); ++k) {
    common::PutInt16(index, 2 * (size_t(common::kNodeSlotCount) + k), point_words[k]);
  }
  platform::ReplaceFile(common::NodeIndexFileName(data_dir, net),
                        std::string(index.begin(), index.end()));
}

void WriteSampleNet(const std::string& data_dir) {
  using common::NodeAddress;
  WriteDefaultNet(data_dir, 2, 250);
  WriteNetRecord(data_dir, {2, 250});
  std::vector<common::NodeRecord> r;

  // 1: a billable host, paid ahead, with every contact field.
  r.push_back(TestRecord({2, 250, 0, 0}, "JOHN SMITH", 2, 25.0f, 5.0f));
  SetText(r.back().contact_field1, "123 MAIN STREET");
  SetText(r.back().contact_field2, "SPRINGFIELD");
  SetText(r.back().contact_field3, "555-1234");
  SetText(r.back().contact_field4, "IL");
  SetText(r.back().contact_field5, "62701");
  SetText(r.back().contact_field6, "JS@FIDO.ORG");
  // 2: non-billable, down, delinquent, fed by the host.
  r.push_back(TestRecord({2, 250, 1, 0}, "MARY JONES", 1, -12.5f, 0.0f));
  r.back().system_state = 2;
  r.back().echo_feed_address = {2, 250, 0, 0};
  SetText(r.back().contact_field1, "  PO BOX 7");
  // 3: exempt with a balance of exactly 0; commas and quotes in its texts.
  r.push_back(TestRecord({2, 250, 2, 0}, "SMITH, JR., ROBERT", 3, 0.0f, 0.0f));
  SetText(r.back().contact_field1, "12 \"OLD\" MILL ROAD, SUITE 4");
  // 4: cancelled, a sub-dollar debt, a name longer than its column, fed from another zone.
  r.push_back(TestRecord({2, 250, 3, 0}, "BARTHOLOMEW VANDERSLOOTS", 4, -0.30f, 2.50f));
  r.back().echo_feed_address = {1, 105, 42, 0};
  // 5: written off, billable, delinquent.
  r.push_back(TestRecord({2, 250, 4, 0}, "WRITTEN OFF ONE", 2, -40.0f, 5.0f));
  r.back().membership_status = 1;
  // 6: written off, cancelled, down, a sub-dollar credit.
  r.push_back(TestRecord({2, 250, 5, 0}, "DOWN AND OUT", 4, 0.53f, 0.0f));
  r.back().membership_status = 1;
  r.back().system_state = 2;
  // 7: deleted, but the compiler's state pass left its slot naming it.
  r.push_back(TestRecord({2, 250, 6, 0}, "GONE AWAY", 2, 100.0f, 5.0f));
  r.back().deleted_flag = -1;
  // 8: a billing status outside 1 to 4.
  r.push_back(TestRecord({2, 250, 7, 0}, "ODD STATUS", 9, 7.25f, 1.0f));
  // 9: written off with a debt wider than the balance column.
  r.push_back(TestRecord({2, 250, 8, 0}, "BIG DEBT", 2, -12345.67f, 10.0f));
  r.back().membership_status = 1;
  // 10: point 1.5, billable, sub-dollar amounts.
  r.push_back(TestRecord({2, 250, 1, 5}, "POINT FIVE", 2, 0.75f, 0.50f));
  r.back().echo_feed_address = {2, 250, 1, 0};
  // 11: point 0.1, whose first three contact fields were never written.
  r.push_back(TestRecord({2, 250, 0, 1}, "POINT ONE", 1, -3.0f, 0.0f));
  r.back().contact_field1.assign(30, '\0');
  r.back().contact_field2.assign(20, '\0');
  r.back().contact_field3.assign(20, '\0');
  // 12: a deleted point: zone 0, its point-area word kept.
  r.push_back(TestRecord({0, 250, 0, 2}, "REMOVED POINT", 2, 0.0f, 0.0f));
  r.back().deleted_flag = -1;
  // 13: a current member that no index word names.
  r.push_back(TestRecord({2, 250, 20, 0}, "ORPHAN RECORD", 2, 1.0f, 0.0f));

  // Nodes 0 to 8 in their slots, node 9 empty; the points in the order they were added.
  WriteNet(data_dir, {2, 250}, r, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {11, 10, 0, 12});
}

int RunReportInDir(const ReportProgram& program, const std::string& data_dir,
                   const std::string& tail, std::string* errors) {
  platform::FixedClock clock("05-07-1993", "14:05:09");
  ReportState state;
  state.data_dir = data_dir;
  state.command_tail = tail;
  state.clock = &clock;
  std::ostringstream output_text;
  std::ostringstream error_text;
  const int status = RunReportProgram(program, state, output_text, error_text);
  if (errors != nullptr) *errors = error_text.str();
  return status;
}

}  // namespace reports
