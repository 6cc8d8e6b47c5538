// Main menu item C: the network cost calculation of the current net, on its screen.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

inline constexpr char kEchoCostListFileName[] = "ECHOCOST.NET";

// N<NetKey>.ESK of net: the echo tags whose traffic no node pays for.
std::string EchoExcludeListFileName(const std::string& data_dir, const common::ZoneNet& net);

// Sets the PeriodicCharge of every node and point of state.current_net from the net's shared
// cost and echo-volume cost: rebuilds AREAS.NET, writes ECHOCOST.NET and rewrites the charge
// field of every indexed record. Reads the current net's configuration record into
// state.config_buffer first. Every charge is worked out before the first is written.
void CalculateNetworkCost(BillingState& state);

}  // namespace billing
