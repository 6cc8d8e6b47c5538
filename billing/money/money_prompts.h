// The prompts the money screens share: a field that takes only text of its rule, and the yes/no
// confirmation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "billing/frame/billing_state.h"
#include "billing/frame/field_editor.h"
#include "billing/money/posting_file.h"

namespace billing {

// Edited in black on white, shown afterwards in white on blue.
inline constexpr FieldColours kMoneyFieldColours{0, 7, 15, 1};

// Reads keys, upper-cased and not echoed, until "Y", "N" or "ESC"; only "Y" confirms.
bool ConfirmYes(BillingState& state);

// Edits text (cleared by the first key typed) until it is empty or accept takes it; a refused
// text puts refused_message on the status line and opens the field again with the text typed;
// ESC there gives the empty text. After a refusal, the status line the prompt was shown with
// comes back when the prompt ends.
// Returns the trimmed text; state.last_key is that of the last edit.
std::string EditCheckedField(BillingState& state, std::string text, int row, int column, int width,
                             const FieldColours& colours,
                             const std::function<bool(const std::string&)>& accept,
                             std::string_view refused_message);

// A box in white on red over the screen naming the nodes whose records someone else changed
// before a money step could change them, so that the operator checks their balances by hand;
// waits for a key and restores the screen. Nothing when there is none.
void ShowNodesToCheck(BillingState& state, const NodesToCheck& nodes);

// The box of a start-up that completed a posting an earlier run left unfinished; waits for a key.
void ShowPostingReplay(BillingState& state, const PostingReplay& replay);

}  // namespace billing
