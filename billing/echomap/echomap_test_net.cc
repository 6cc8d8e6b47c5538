/*
 * Helpers that fill and read the node file of the test directory. StoreTestNodes writes each
 * record through node_work_record, StoredNode looks a record up by address, and NodeFileBytes
 * returns the raw file.
 */
#include "billing/echomap/echomap_test_net.h"

#include <gtest/gtest.h>

#include "billing/node_database/node_database_writer.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"

namespace billing {

void StoreTestNodes(TestState& t, std::initializer_list<common::NodeAddress> addresses) {
  for (const common::NodeAddress& address : addresses) {
    common::NodeRecord record;
    record.address = address;
    record.sysop_name = common::FixedText("Sysop " + std::to_string(address.node), 25);
    // Each node starts with no feed, so the tests can see which records an import changed.
    record.echo_feed_address = common::kNoAddress;
    record.billing_status = 2;
    t.state.node_work_record = record;
    WriteNodeRecord(t.state, WriteMode::kAddOrReplace);
  }
}

common::NodeRecord StoredNode(TestState& t, const common::NodeAddress& address) {
  common::NodeRecord work;
  work.address = address;
  common::NodeRecord found;
  // A failed lookup marks the test failed but goes on, returning a default record.
  EXPECT_TRUE(common::FindNodeRecord(t.state.data_dir, work, found));
  return found;
}

std::string NodeFileBytes(TestState& t) { return t.dir.Read("N4F1A.NOD"); }

}  // namespace billing
