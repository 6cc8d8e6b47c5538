// Nets for the report tests, built through the record codec: records of a node file, the words
// of its index exactly as given (broken ones included), and the default net of TALLYMAN.CFG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/node_record.h"
#include "reports/report_startup.h"

namespace reports {

// A record as the compiler creates it (blank texts, listed, a current member, no echo feed),
// with the fields the reports read set.
common::NodeRecord TestRecord(common::NodeAddress address, const std::string& sysop_name,
                              int16_t billing_status, float balance, float periodic_charge);

// Sets a text field to text, blank-padded to the field's width.
void SetText(std::string& field, const std::string& text);

// Writes the global record of TALLYMAN.CFG with zone:net as the default net.
void WriteDefaultNet(const std::string& data_dir, int16_t zone, int16_t net);

// Appends the record of net, the defaults of a new net, to TALLYMAN.CFG (after the global
// record): the net is configured.
void WriteNetRecord(const std::string& data_dir, const common::ZoneNet& net);

// Writes N<NetKey>.NOD with the records in order (record numbers from 1) and N<NetKey>.IDX with
// 10,000 slot words (slot_words[k] for node k, the rest 0) followed by the point-area words.
void WriteNet(const std::string& data_dir, const common::ZoneNet& net,
              const std::vector<common::NodeRecord>& records,
              const std::vector<int16_t>& slot_words, const std::vector<int16_t>& point_words);

// The sample net 2:250 of the golden files, the default net of its TALLYMAN.CFG and configured:
// every billing status and one outside them, a down node, written-off members (one down, one with a
// debt too wide for its column), a deleted node whose slot still names it, points in the point area
// (one deleted, its zone 0), names and fields with commas and quotes, never-written fields, empty
// slots, and a record no word names.
void WriteSampleNet(const std::string& data_dir);

// Runs program on data_dir with the command tail at the date and time of the golden files
// (05-07-1993 14:05:09); returns its exit status, and its error output through errors.
int RunReportInDir(const ReportProgram& program, const std::string& data_dir,
                   const std::string& tail, std::string* errors = nullptr);

}  // namespace reports
