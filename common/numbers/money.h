// Every money text and cent rule of the system. Money is a single holding dollars; the text and
// the floor act on the decimal the single stands for (its 7-digit text), so 0.53 is 0.53, not
// 0.529999...; a stored amount read back as the amount typed uses the shortest text that gives
// the single back; a charge is rounded on its value, never on a text of it.
//
// Which rule serves which screen or file:
//   FormatMoney         "$12.50", floored to cents   node lines and summaries of the report
//                                                    programs TMR-0001..TMR-0003; the lines of a
//                                                    node's account history
//   FormMoneyText       "12.50", not floored         money values of the billing program's forms
//                                                    (drawn, and written back after an edit)
//   FormatWholeMoney    "$1234.56", floored          a net's two cost totals (doubles), shown
//                                                    whole by the net settings' cost dialog
//   FloorToCents        floor                        balance, periodic charge and reserved amount
//                                                    on every node record write (node database)
//   RoundHalfUpToCents  half up, on the value        the cost calculation's charges
//   AddMoneyInCents     exact in cents               a balance plus a payment or deposit
//   MoneyToCents        nearest cent, shortest text  amounts to add or compare in whole cents
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// "$12.50", "$.50", "-$3.00": the amount floored to cents on its decimal value.
std::string FormatMoney(float amount);

// The money text of a double total: "$" ("-$" below 0), the amount floored to cents on the
// decimal its 15 significant digits spell, no zero before the point: 1234.56 gives "$1234.56",
// -5 "-$5.00", 0.5 "$.50", -0.004 "-$.01", 0 "$0.00" as FormatMoney shows it. Every digit is shown
// (123456789012.34 stays whole). A total beyond the cents an int64_t holds shows its plain number
// text after the sign; one that is not finite (a damaged record) shows "$?".
std::string FormatWholeMoney(double amount);

// The money text of a form value: at least two decimals, no dollar sign, no leading zero before
// the point, "-" for a negative amount: 25 gives "25.00", 0.5 ".50", 0 "0.00", -3 "-3.00";
// more decimals stay (12.345): the form shows what the operator typed.
std::string FormMoneyText(float amount);

// Money floored to whole cents on its decimal value: 12.349 gives 12.34, 0.53 stays 0.53,
// -0.30 stays -0.30, -0.004 gives -0.01. From 100000 up, where 7 digits no longer reach the
// cents, the decimal value is the shortest text that reads back as the single (123456.78 stays
// 123456.78 instead of becoming 123456.8).
float FloorToCents(float value);
// A charge brought to cents once, halves up: the whole part of charge x 100 + 0.5, divided by
// 100, computed in double precision on the value as computed or stored (a single widens
// exactly), never on a text of it, so that no digit is rounded twice: 1234.5647 gives 1234.56,
// 0.125 gives 0.13, -0.125 gives -0.12. The result is the single nearest those cents. The cost
// calculation's rule. A charge beyond the single range is an overflow failure (code 6).
float RoundHalfUpToCents(double charge);

// The whole cents of a stored amount read as the amount typed: the shortest decimal text that
// gives the single back (up to 9 digits), rounded to the nearest cent, a half away from zero.
// A whole-cent amount gives its cents exactly (20.05, held as 20.0499992, gives 2005; -4.95
// gives -495; 123456.78 gives 12345678); -0.004 gives 0; -4.9500008 gives -495. A value that is
// not finite or beyond the cents an int64_t holds is a failure (overflow, code 6).
int64_t MoneyToCents(float amount);

// The single nearest to cents / 100: 2005 gives 20.05f, exactly what typing 20.05 gives.
float CentsToMoney(int64_t cents);

// a + b in whole cents: -25.00 + 20.05 gives -4.95, where single precision would give
// -4.9500008 and the floor on the next write would make it -4.96.
float AddMoneyInCents(float a, float b);

// Whether a stored amount (a balance, a charge, a cost total) can be worked with: finite, and no
// further from 0 than kMostSoundAmount, a quadrillion dollars, well within the whole cents the
// money steps add in (MoneyToCents counts below 10^16 dollars). A NaN, an infinity or an amount
// such as 3e38 only comes from a damaged record, and would spread into every sum it enters.
inline constexpr double kMostSoundAmount = 1e15;
bool IsSoundAmount(double amount);
// The failure of a stored amount that is not sound, naming the file: an overflow (code 6) on the
// host path with the remark "<whose> is damaged (NAN)", whose saying whose amount it is ("the
// balance of 2:250/7"). A single is shown with its own 7 digits. CheckStoredAmount throws it only
// when the amount is not sound.
[[noreturn]] void ThrowDamagedAmount(float amount, const std::string& host_path,
                                     std::string_view whose);
[[noreturn]] void ThrowDamagedAmount(double amount, const std::string& host_path,
                                     std::string_view whose);
void CheckStoredAmount(float amount, const std::string& host_path, std::string_view whose);
void CheckStoredAmount(double amount, const std::string& host_path, std::string_view whose);

}  // namespace common
