#include "billing/node_database_writer.h"

#include "billing/config_store.h"
#include "common/net_config_record.h"

namespace billing {

// Until the node database writer lands the rebuild only clears the flag, so that the start-up
// does not ask again.
void RebuildNetIndex(BillingState& state, float zone, float net) {
  common::ReadNetConfig(state.data_dir, zone, net, state.config_buffer);
  state.config_buffer.rebuild_flag = 0;
  SaveNetConfig(state.data_dir, zone, net, state.config_buffer);
}

}  // namespace billing
