// The three form pages of the settings and the record fields behind their form fields: net
// settings page 1 of 2 (menu page 2), page 2 of 2 (menu page 3), and the global settings (menu
// page 4), filled from the configuration record before editing and read back after it.
#pragma once

#include <optional>
#include <string_view>

#include "common/records/menu_page.h"
#include "common/records/net_config_record.h"
#include "common/values/node_address.h"

namespace billing {

inline constexpr int kNetSettingsMenuPage1 = 2;
inline constexpr int kNetSettingsMenuPage2 = 3;
inline constexpr int kGlobalSettingsMenuPage = 4;

// Fields the net settings screen acts on besides filling and storing them.
inline constexpr int kNetAddressField = 1;
inline constexpr int kTurnToPage2Field = 19;
inline constexpr int kNetKeyField = 20;
inline constexpr int kFilePrefixField = 22;
inline constexpr int kTurnToPage1Field = 24;
inline constexpr int kDefaultNetField = 1;

void FillNetSettingsPage1(common::MenuPage& page, const common::NetConfigRecord& record,
                          const common::ZoneNet& current_net);
// Returns false when field 1 holds neither an address (zone:net/node.point, whole numbers in
// range, missing parts from current_net) nor the empty text of no address: the record keeps its
// address then, and the caller says so. Every other field is stored.
bool StoreNetSettingsPage1(const common::MenuPage& page, common::NetConfigRecord& record,
                           const common::ZoneNet& current_net);

void FillNetSettingsPage2(common::MenuPage& page, const common::NetConfigRecord& record);
void StoreNetSettingsPage2(const common::MenuPage& page, common::NetConfigRecord& record);

// The default net of the global record as zone:net; a net of 9999 (no default net) shows as 0.
void FillGlobalSettingsPage(common::MenuPage& page, const common::NetConfigRecord& record);
// The default net the operator typed: a net of NetOfText, or 0 or 0:0 for no default net (zone
// and net 0). Any other text names nothing.
std::optional<common::ZoneNet> DefaultNetOfText(std::string_view text);

}  // namespace billing
