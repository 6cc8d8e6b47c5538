// DOMAIN.DAT, the network definitions: each network (domain) the operator bills and where its
// weekly nodelist lies. Line 1 is the header, the editor's create entry; every reader skips it.
// Meant for other features: the nodelist compiler looks up each network's nodelist here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"

namespace billing {

inline constexpr char kNetworkDefinitionFileName[] = "DOMAIN.DAT";

// Columns 1-14: the network name, blank-padded; column 15 on: the nodelist spec, the DOS
// directory and base name of the nodelist files without their day-of-year extension.
struct NetworkDefinition {
  std::string name;           // trimmed
  std::string nodelist_spec;  // trimmed, DOS text as typed
  bool operator==(const NetworkDefinition&) const = default;
};

NetworkDefinition DecodeNetworkDefinition(std::string_view line);
// The name cut or padded to 14 columns, then the trimmed spec.
std::string EncodeNetworkDefinition(const NetworkDefinition& definition);

// The definitions after the header line, in file order. A missing file is a failure (code 53).
std::vector<NetworkDefinition> ReadNetworkDefinitions(const std::string& data_dir);

// The nodelist spec of the network called `name` (case and blanks around it do not matter): the
// first matching line with a spec wins, a matching line without one does not stop the search.
// Empty when no line matches. The header line is skipped, so a net without a network name never
// gets the header's text for a spec.
std::string LookupNetworkNodelist(const std::string& data_dir, std::string_view name);

// The editor of DOMAIN.DAT: a pick list of the lines, ENTER adds (on the header) or edits a
// definition, D deletes one, ESC returns. The caller has saved the screen.
void EditNetworkDefinitions(BillingState& state);

}  // namespace billing
