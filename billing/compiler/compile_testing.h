// Helpers of the compiler's tests: configured nets, lists written as the world writes them, and
// the records a compilation left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "billing/frame/state_testing.h"
#include "common/records/node_record.h"
#include "platform/files/file_faults.h"

namespace billing {

// Stores the record of zone:net (the defaults of a new net) under the network `domain`, with
// the last nodelist compiled; the global record comes first in a new file.
void ConfigureNet(const TestState& t, int16_t zone, int16_t net, const std::string& domain,
                  float last_nodelist_number = 0);
// Makes zone:net the default net in the global record.
void ConfigureDefaultNet(TestState& t, int16_t zone, int16_t net);

// The lines, each ended by CR LF, and the ^Z every published list ends with.
std::string ListText(const std::vector<std::string>& lines);

// ListText of a nodelist whose first line ends with " : " and its check value: the value is
// made to fit the other lines, as a published list's does.
std::string CheckedListText(const std::vector<std::string>& lines);

// Every record of the node file of net, in record order.
std::vector<common::NodeRecord> NodeRecords(const TestState& t, const common::ZoneNet& net);

// What is wrong with the database of net, one line per fault, or "" when it is sound: an
// address with two records (two live ones when deleted_may_repeat), an index word that names no
// record or one of another address, a live record no index word names.
std::string DatabaseFaults(const TestState& t, const common::ZoneNet& net,
                           bool deleted_may_repeat = false);

// Stores balance as the Balance of the node's record, as a payment would leave it.
void SetNodeBalance(TestState& t, const common::NodeAddress& address, float balance);

// Writes value as word word_number (from 1) of net's index.
void PutIndexWord(const TestState& t, const common::ZoneNet& net, int64_t word_number,
                  int16_t value);

// The compile report's text of net ("" when absent).
std::string CompileReport(const TestState& t, const common::ZoneNet& net);

// Runs `run` on a fresh state from set_up once for each file operation it makes, stopped by the
// fault seam at the first, then the second and so on, and shows each stop, with the state it
// left, to `stopped`. Ends with the run that reaches no further operation, or when `stopped`
// returns false.
void ForEachStoppedOperation(
    const std::function<void(const TestState&)>& set_up,
    const std::function<void(const TestState&)>& run,
    const std::function<bool(const platform::SimulatedCrash&, const TestState&)>& stopped);

// Text cut or blank-padded to width.
std::string Pad(const std::string& text, size_t width);

}  // namespace billing
