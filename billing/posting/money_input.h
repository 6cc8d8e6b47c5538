// What the money screens accept from the operator: amounts, check numbers, addresses and day
// counts. Text outside these rules gets a message and the prompt again, so that a typing slip
// never posts a wrong amount or a request the companion processor would misread.
// Meant for other features: the account window's balance change takes amounts by the same rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace billing {

// The highest amount a single holds to the cent.
inline constexpr double kHighestAmount = 99999.99;

// An amount typed in full: an optional "-" (only when allow_negative), digits with at most one
// "." and at most two decimals, at most 99999.99. Nothing for any other text ("$25", "25,50",
// "12.345", "").
std::optional<float> ReadAmountText(std::string_view text, bool allow_negative);
inline constexpr char kAmountRefusedMessage[] =
    "Type the amount as digits with at most two decimals (99999.99 at most)";

// A balance changes by at most what one amount may be, so that the "ADJUST" entry's number (a
// single of 7 digits) keeps every cent of the change: a balance change or a deposit correction
// that would move it further is refused with the message, and made in steps.
inline constexpr int64_t kMostChangeCents = 9999999;
inline constexpr char kChangeRefusedMessage[] =
    "The balance may change by at most 99999.99 at a time: change it in steps";

// A check number that would read as another request in the queue's keyword column: one holding
// "*" or beginning with "OKNOW" or "ADJUST".
bool IsRefusedCheckNumber(std::string_view upper_case_text);
inline constexpr char kCheckNumberRefusedMessage[] =
    "A check number may not hold '*' nor begin with OKNOW or ADJUST";

// A number of days typed in full: a whole number from 1 to 999.
std::optional<int> ReadDaysText(std::string_view text);
inline constexpr char kDaysRefusedMessage[] = "Enter a whole number of days from 1 to 999";

}  // namespace billing
