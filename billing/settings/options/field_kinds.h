// The kinds of value the settings forms edit: how a record field becomes the text or choice of a
// form field, and how the edited value goes back into the record field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/records/menu_page.h"
#include "common/values/node_address.h"

namespace billing {

// text: trimmed both ways; the record field's width cuts it when assigned.
std::string FillText(std::string_view record_text);
std::string StoreText(std::string_view value);
// upper text: trimmed and in upper case both ways.
std::string FillUpperText(std::string_view record_text);
std::string StoreUpperText(std::string_view value);
// path: trimmed, a closing "\" added, upper case both ways; an empty value stores "\".
std::string FillPath(std::string_view record_text);
std::string StorePath(std::string_view value);
// area: a message board number from 1 to 200 as typed, or else a path; empty stays empty.
std::string FillArea(std::string_view record_text);
std::string StoreArea(std::string_view value);
// number: the plain number text (45, 12.5, .5); stored as the numeric value of the text, 0 when
// it is not a number, when_empty for an empty text.
std::string FillNumber(float value);
float StoreNumber(std::string_view value, float when_empty = 0.0f);
// choice: a stored value that names one of the field's choices selects it; 0, and any value
// that names no choice of the field, leaves the page's own choice.
void FillChoice(common::FormField& field, double record_value);
int StoreChoice(const common::FormField& field);

// A net as the operator types it: zone ":" net, whole numbers, zone 1 to 32767 and net 0 to
// 32767 (blanks around the text do not count). Anything else names no net.
std::optional<common::ZoneNet> NetOfText(std::string_view text);
// Whether zone:net may be worked on: the bounds of NetOfText, in whole numbers.
bool IsWorkableNet(const common::ZoneNet& net);

}  // namespace billing
