/*
 * Reads, decodes and edits the fixed-column lines of DOMAIN.DAT: a 14-column name, then the
 * nodelist spec. The lookup goes through ReadNetworkDefinitions, which drops the header line. The
 * editor draws its box and then hands each ENTER to EditDefinition through the shared list-file
 * editor, and only that callback stores a rewritten line.
 */
#include "billing/settings/network_definitions.h"

#include <algorithm>

#include "billing/frame/field_editor.h"
#include "billing/frame/list_file.h"
#include "billing/frame/title_screen.h"
#include "common/box_drawing.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/file_limits.h"

namespace billing {

namespace {

constexpr size_t kNameColumns = 14;
constexpr FieldColours kPromptColours{0, 7, 15, 1};

void DrawEditorBox(platform::Screen& screen) {
  common::DrawBox(screen, 10, 10, 18, 70, 15, 1);
  screen.Locate(11, 30);
  screen.Print("NETWORK DEFINITIONS");
  screen.Locate(12, 10);
  screen.Print(common::BoxDivider(59));
}

// ENTER on entry `item`: the two prompts, then the rewritten file. An empty answer or ESC
// abandons the entry and leaves the file as it was.
void EditDefinition(BillingState& state, ListFile& file, int item) {
  platform::Screen& screen = state.screen;
  NetworkDefinition definition;
  // Item 1 is the header, the create entry, so only later items start from the line's current name
  // and spec; shared_list is indexed by item number.
  if (item > 1) definition = DecodeNetworkDefinition(state.shared_list[static_cast<size_t>(item)]);

  common::DrawBox(screen, 20, 5, 23, 75, 15, 1);
  screen.Locate(21, 7);
  screen.Print("Enter name for network: ");
  ShowStatusLine(state, "Enter the name of the network (ex: Fidonet, Alternet, PRIME, etc.)");
  EditField(state, definition.name, 21, 32, 13, true, kPromptColours);
  // Checked after the name prompt, so an empty name or ESC there never shows the spec prompt.
  if (!definition.name.empty() && state.last_key != "ESC") {
    screen.Locate(22, 7);
    screen.Print("Enter the nodelist spec: ");
    ShowStatusLine(state,
                   "Enter the nodelist spec (ex: 'C:\\FIDONET\\NODELIST') - See docs for details");
    EditField(state, definition.nodelist_spec, 22, 32, 40, true, kPromptColours);
    if (!definition.nodelist_spec.empty() && state.last_key != "ESC") {
      // The only write: StoreListEntry gets the item, so ENTER on the header adds a line and ENTER
      // on a definition replaces it.
      StoreListEntry(state, file, item, EncodeNetworkDefinition(definition),
                     "Writing domain data...");
    }
  }
  screen.Color(7, 1);
  screen.Locate(20, 1);
  // Blanks in colour 7 on 1 from row 20 on erase the prompt box drawn at rows 20 to 23.
  screen.Print(std::string(400, ' '));
  // Clears the ESC or ENTER that ended the prompts so that it is not left in the state after the
  // entry is done.
  state.last_key.clear();
}

}  // namespace

NetworkDefinition DecodeNetworkDefinition(std::string_view line) {
  NetworkDefinition definition;
  // For example, "Fidonet" padded to 14 columns followed by "/srv/fidonet/nodelist/NODELIST" gives
  // name Fidonet and that spec; a line of 14 columns or fewer gets an empty spec.
  definition.name = common::TrimText(line.substr(0, std::min(line.size(), kNameColumns)));
  if (line.size() > kNameColumns)
    definition.nodelist_spec = common::TrimText(line.substr(kNameColumns));
  return definition;
}

std::string EncodeNetworkDefinition(const NetworkDefinition& definition) {
  // Cutting or padding the name to 14 columns keeps the spec at column 15 for the decoder:
  // "Alternet" is followed by six blanks.
  return common::FixedText(definition.name, kNameColumns) +
         common::TrimText(definition.nodelist_spec);
}

std::vector<NetworkDefinition> ReadNetworkDefinitions(const std::string& data_dir) {
  std::vector<std::string> lines =
      platform::ReadSmallTextLines(data_dir + kNetworkDefinitionFileName);
  std::vector<NetworkDefinition> definitions;
  // Starts at index 1 to skip the header line; a file holding only the header gives no
  // definitions.
  for (size_t i = 1; i < lines.size(); ++i) {
    definitions.push_back(DecodeNetworkDefinition(lines[i]));
  }
  return definitions;
}

std::string LookupNetworkNodelist(const std::string& data_dir, std::string_view name) {
  const std::string wanted = common::UpperCase(common::TrimText(name));
  for (const NetworkDefinition& definition : ReadNetworkDefinitions(data_dir)) {
    // Both names are upper-cased, so " fidonet " finds Fidonet; a match with an empty spec is
    // passed over, so a later line with the same name can still supply the spec.
    if (common::UpperCase(definition.name) == wanted && !definition.nodelist_spec.empty()) {
      return definition.nodelist_spec;
    }
  }
  return {};
}

void EditNetworkDefinitions(BillingState& state) {
  DrawEditorBox(state.screen);
  // EditDefinition runs for each ENTER, and the box drawn above stays behind the pick list.
  RunListFileEditor(
      state, state.DataFile(kNetworkDefinitionFileName),
      {"Define networks/nodelists, ENTER selects entry, 'D' to Delete It", 13, 12, 57},
      EditDefinition);
}

}  // namespace billing
