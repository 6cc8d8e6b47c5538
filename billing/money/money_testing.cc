/*
 * Test helpers for the money screens that seed and inspect a data directory: they write a node
 * record and a bank header, read a node back, snapshot a directory's files into a map and list the
 * names that differ, and build or read pending-queue text. MakeNode fills state.node_work_record
 * and writes it with WriteNodeRecord, so the work record is left holding the node just made.
 * FilesOf and DifferingFiles work together: a snapshot taken before and after a step, compared by
 * name and bytes.
 */
#include "billing/money/money_testing.h"

#include <dirent.h>

#include "billing/node_database/node_database_writer.h"
#include "billing/node_database/pending_queue.h"
#include "common/records/bank_record.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "platform/files/dos_path.h"
#include "platform/terminal/script_console.h"

namespace billing {

common::NodeRecord MakeNode(BillingState& state, const common::NodeAddress& address, float balance,
                            int16_t billing_status, int16_t status_before_cancel) {
  // A data directory in use has its configuration file; a lookup of another net would make it.
  if (platform::FileLength(state.DataFile("TALLYMAN.CFG")) < 0) {
    testing_support::WriteFileBytes(state.data_dir + "TALLYMAN.CFG", "");
  }
  common::NetConfigRecord net;
  // A fixed date and a default net configuration give the same record on every run.
  state.node_work_record = common::NewNodeRecord(address, net, "01-15-1993");
  state.node_work_record.sysop_name = common::FixedText("JOHN SYSOP", 25);
  state.node_work_record.system_name = common::FixedText("THE SYSTEM", 25);
  state.node_work_record.balance = balance;
  state.node_work_record.billing_status = billing_status;
  state.node_work_record.status_before_cancel = status_before_cancel;
  // kAddOrReplace lets a test call MakeNode again for an address already on file.
  WriteNodeRecord(state, WriteMode::kAddOrReplace);
  return state.node_work_record;
}

common::NodeRecord ReadNode(BillingState& state, const common::NodeAddress& address) {
  common::NodeRecord work;
  work.address = address;
  common::NodeRecord found;
  // The result of FindNodeRecord is not checked, so an address with no record gives a
  // default-constructed record.
  common::FindNodeRecord(state.data_dir, work, found);
  return found;
}

void MakeBankHeader(BillingState& state, float balance) {
  BankRecord header;
  header.month = 1;
  header.day = 2;
  // The year is stored as two digits.
  header.year = 93;
  header.kind = 'O';
  header.description = common::FixedText("Account File Opened", 30);
  header.balance = balance;
  // The header is written as record 1, ahead of the entries PostBankEntry adds.
  WriteBankRecord(state.data_dir, header, 1);
}

std::map<std::string, std::string> FilesOf(const testing_support::TempDir& dir) {
  std::map<std::string, std::string> files;
  DIR* listing = opendir(dir.path().c_str());
  if (listing == nullptr) return files;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    // Skips the two directory entries and any name ending in "~".
    if (name == "." || name == ".." || name.ends_with("~")) continue;
    files[name] = dir.Read(name);
  }
  closedir(listing);
  return files;
}

std::string DifferingFiles(const std::map<std::string, std::string>& a,
                           const std::map<std::string, std::string>& b) {
  std::string names;
  for (const auto& [name, bytes] : a) {
    auto other = b.find(name);
    // Names that differ or are missing from b come first, then names found only in b, each
    // followed by a blank; an empty result means the snapshots match.
    if (other == b.end() || other->second != bytes) names += name + " ";
  }
  for (const auto& [name, bytes] : b) {
    if (a.count(name) == 0) names += name + " ";
  }
  return names;
}

std::string QueueAddressLine(std::initializer_list<int> parts, std::string_view keyword) {
  std::string line;
  for (int part : parts) {
    // Each part is a sign column, "-" or blank, then its digits and a blank, padded to 14
    // characters: -5 gives "-5 " and eleven more blanks.
    std::string number = (part < 0 ? "-" : " ") + std::to_string(part < 0 ? -part : part) + " ";
    number.resize(14, ' ');
    line += number;
  }
  // The keyword and CR LF end the line after all the number fields.
  return line + std::string(keyword) + "\r\n";
}

std::string QueueText(const testing_support::TempDir& dir, const common::ZoneNet& net) {
  std::string name = PendingQueueFileName(net);
  // A queue file that does not exist reads as empty text.
  return dir.Exists(name) ? dir.Read(name) : std::string();
}

}  // namespace billing
