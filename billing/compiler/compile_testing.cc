/*
 * Builds the fixtures compiler tests need and reads back what a compilation left. Net records are
 * written through ReadNetConfig and SaveNetConfig, with the global record created first. List text
 * gets CR LF endings, a final ^Z and, optionally, a check value on its first line. The node file
 * and index are decoded and checked against each other, and single records or index words can be
 * altered to stage damage. ForEachStoppedOperation repeats a run, stopping it at each successive
 * file operation.
 */
#include "billing/compiler/compile_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <span>

#include "billing/compiler/nodelist_crc.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/settings/config_store.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "testing/temp_dir.h"

namespace billing {

void ConfigureNet(const TestState& t, int16_t zone, int16_t net, const std::string& domain,
                  float last_nodelist_number) {
  // Record 1 is always the global record; nets follow it.
  if (!t.dir.Exists(common::kConfigFileName) || t.dir.Size(common::kConfigFileName) == 0) {
    // Reading the global key into a fresh record and saving it puts that record's defaults in as
    // record 1.
    common::NetConfigRecord global;
    common::ReadNetConfig(t.dir.prefix(), {0, 0}, global);
    SaveNetConfig(t.dir.prefix(), {0, 0}, global);
  }
  const common::ZoneNet key = common::NodeAddress{zone, net, 0, 0}.zone_net();
  common::NetConfigRecord record;
  common::ReadNetConfig(t.dir.prefix(), key, record);
  record.domain_name = common::FixedText(domain, 40);
  record.last_nodelist_number = last_nodelist_number;
  SaveNetConfig(t.dir.prefix(), key, record);
}

void ConfigureDefaultNet(TestState& t, int16_t zone, int16_t net) {
  common::NetConfigRecord global;
  common::ReadNetConfig(t.dir.prefix(), {0, 0}, global);
  global.net_address = common::NodeAddress{zone, net, 0, 0};
  SaveNetConfig(t.dir.prefix(), {0, 0}, global);
  // The state's current net is set to match the file, so code that reads either one sees the same
  // default.
  t.state.current_net = global.net_address.zone_net();
}

std::string ListText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // {"A", "B"} gives "A\r\nB\r\n" followed by the ^Z.
  return text + "\x1A";
}

std::string CheckedListText(const std::vector<std::string>& lines) {
  std::string text = ListText(lines);
  char value[8];
  // %05u pads to five digits: a value of 123 is written as "00123".
  std::snprintf(value, sizeof value, "%05u", static_cast<unsigned>(NodelistBodyCrc(text)));
  const size_t first_end = text.find("\r\n");
  // The last colon before the first CR LF is searched for; everything from that colon to the end
  // of the line is replaced by ": " and the value.
  const size_t colon = text.rfind(':', first_end);
  return text.substr(0, colon) + ": " + value + text.substr(first_end);
}

std::vector<common::NodeRecord> NodeRecords(const TestState& t, const common::ZoneNet& net) {
  std::string bytes = testing_support::ReadFileBytes(common::NodeFileName(t.dir.prefix(), net));
  std::vector<common::NodeRecord> records;
  records.reserve(bytes.size() / common::kNodeRecordSize);
  // Only whole records are decoded; a trailing partial record is ignored.
  for (size_t at = 0; at + common::kNodeRecordSize <= bytes.size(); at += common::kNodeRecordSize) {
    records.push_back(common::DecodeNodeRecord(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(bytes.data()) + at, common::kNodeRecordSize)));
  }
  return records;
}

std::string DatabaseFaults(const TestState& t, const common::ZoneNet& net,
                           bool deleted_may_repeat) {
  std::string faults;
  const std::string node_file = "N" + common::NetFileKey(net) + ".NOD";
  const std::vector<common::NodeRecord> records =
      t.dir.Exists(node_file) ? NodeRecords(t, net) : std::vector<common::NodeRecord>{};
  std::set<std::string> seen;
  std::set<int64_t> live;
  for (size_t i = 0; i < records.size(); ++i) {
    const common::NodeAddress& a = records[i].address;
    const bool deleted = records[i].deleted_flag == -1;
    // A record with zone 0 is never checked for repeats or indexing; deleted records are skipped
    // too when deleted_may_repeat is set.
    if (a.zone == 0 || (deleted_may_repeat && deleted)) continue;
    // A failed insert means this address was already seen, so it is reported as repeated.
    if (!seen.insert(common::FormatAddress(a)).second) {
      faults += common::FormatAddress(a) + " twice\n";
    }
    // Live records are kept by record number counted from 1, the numbering index words use.
    if (!deleted) live.insert(static_cast<int64_t>(i) + 1);
  }
  const std::string index_file = "N" + common::NetFileKey(net) + ".IDX";
  const std::string index = t.dir.Exists(index_file) ? t.dir.Read(index_file) : "";
  // In this check the first 20000 bytes of the index are node slots, so any database with records
  // needs an index at least that long.
  if (!records.empty() && index.size() < 20000) faults += "index shorter than its slots\n";
  const auto words =
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(index.data()), index.size());
  std::set<int64_t> named;
  for (size_t offset = 0; offset + 2 <= index.size(); offset += 2) {
    const int16_t word = common::GetInt16(words, offset);
    if (word == 0) continue;
    const std::string where = "word " + std::to_string(offset / 2 + 1) + " ";
    // A word below 0 or above the record count names no record; it is reported and not examined
    // further.
    if (word < 0 || static_cast<size_t>(word) > records.size()) {
      faults += where + "names missing record " + std::to_string(word) + "\n";
      continue;
    }
    const common::NodeAddress& a = records[static_cast<size_t>(word - 1)].address;
    // In the slot area, the word at byte offset 500 must name node 250 with point 0. Beyond the
    // slot area, a word must name a record that holds a point.
    if (offset < 20000 ? (a.node != static_cast<int16_t>(offset / 2) || a.point != 0)
                       : a.point == 0) {
      faults += where + "names " + common::FormatAddress(a) + "\n";
    }
    named.insert(word);
  }
  // A live record that no word named is reported, one line for each.
  for (int64_t record : live) {
    if (!named.count(record)) faults += "record " + std::to_string(record) + " not indexed\n";
  }
  return faults;
}

void SetNodeBalance(TestState& t, const common::NodeAddress& address, float balance) {
  t.state.node_work_record.address = address;
  // If the address has no record, the assertion fails and the helper returns before anything is
  // written.
  ASSERT_TRUE(common::FindNodeRecord(t.dir.prefix(), t.state.node_work_record,
                                     t.state.node_compare_record));
  // The found record is copied whole, so only the balance differs from what the file held.
  t.state.node_work_record = t.state.node_compare_record;
  t.state.node_work_record.balance = balance;
  WriteNodeRecord(t.state, WriteMode::kAddOrReplace);
}

void PutIndexWord(const TestState& t, const common::ZoneNet& net, int64_t word_number,
                  int16_t value) {
  const std::string name = "N" + common::NetFileKey(net) + ".IDX";
  std::string index = t.dir.Read(name);
  // Word numbers count from 1: word 3 is written at byte offset 4.
  common::PutInt16(std::span<uint8_t>(reinterpret_cast<uint8_t*>(index.data()), index.size()),
                   static_cast<size_t>(2 * (word_number - 1)), value);
  t.dir.Write(name, index);
}

std::string CompileReport(const TestState& t, const common::ZoneNet& net) {
  std::string name = "N" + common::NetFileKey(net) + ".NLR";
  return t.dir.Exists(name) ? t.dir.Read(name) : "";
}

void ForEachStoppedOperation(
    const std::function<void(const TestState&)>& set_up,
    const std::function<void(const TestState&)>& run,
    const std::function<bool(const platform::SimulatedCrash&, const TestState&)>& stopped) {
  // Each k gets a fresh state from set_up, and the fault seam stops it at the k-th file operation.
  for (int64_t k = 1;; ++k) {
    TestState t;
    set_up(t);
    try {
      platform::ScopedFileFaults faults;
      faults.StopAt(k);
      run(t);
      // A run that finishes without being stopped has passed every operation, so the loop ends
      // here.
      return;
    } catch (const platform::SimulatedCrash& crash) {
      // When stopped returns false, the remaining stopping points are not tried.
      if (!stopped(crash, t)) return;
    }
  }
}

std::string Pad(const std::string& text, size_t width) { return common::FixedText(text, width); }

}  // namespace billing
