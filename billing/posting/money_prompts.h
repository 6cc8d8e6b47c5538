// The prompts the money screens share: a field that takes only text of its rule, the yes/no
// confirmation, and the boxes around a money step.
// Meant for other features: the account window's balance change shows what is left to check.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "billing/frame/billing_state.h"
#include "billing/frame/field_editor.h"
#include "billing/posting/posting_file.h"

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

// A box in white on red over the screen naming the node records that someone else changed before
// a money step could change them, and the queue entries the program cannot tell were made, so
// that the operator checks them by hand; waits for a key and restores the screen. Nothing when
// there is none.
void ShowLeftToCheck(BillingState& state, const LeftToCheck& left);

// The box of a start-up that completed, or refused, a posting an earlier run left unfinished;
// waits for a key.
void ShowPostingReplay(BillingState& state, const PostingReplay& replay);

// From $100,000 the money text shows 7 digits, and above $131,071.99 a single cannot hold every
// cent. Before a posting that leaves a balance that large either way, a box says so and asks
// whether to go on; true when the balance is below or the operator answers "Y".
inline constexpr double kRoundedBalance = 100000.0;
bool GoOnWithBalance(BillingState& state, float balance_after);

}  // namespace billing
