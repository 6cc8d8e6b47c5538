// A small net 2:250 of node records for the tests of the echomap and the billing flags.
#pragma once

#include <initializer_list>
#include <string>

#include "billing/frame/state_testing.h"
#include "common/records/node_record.h"

namespace billing {

// Stores a live record for each address of net 2:250 (node, point), with a sysop name.
void StoreTestNodes(TestState& t, std::initializer_list<common::NodeAddress> addresses);

// The stored record of an address, read straight from the node file.
common::NodeRecord StoredNode(TestState& t, const common::NodeAddress& address);

// The node file's bytes.
std::string NodeFileBytes(TestState& t);

}  // namespace billing
