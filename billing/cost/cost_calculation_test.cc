#include "billing/cost/cost_calculation.h"

#include <gtest/gtest.h>

#include "billing/cost/area_receiver_list.h"
#include "billing/cost/cost_testing.h"
#include "billing/frame/test_state.h"
#include "common/node_index.h"
#include "common/record_bytes.h"
#include "common/value_routines.h"

namespace billing {
namespace {}  // namespace
}  // namespace billing
