#pragma once
// Numbers as the user types them into the settings window's day boxes: read in the user's
// locale, compared with a limit, and rounded into a range.
#include <string>

namespace wisket {

// A text as the user's locale writes a number: blanks, an optional sign, decimal digits with at
// most one decimal separator (at least one digit in all), blanks. Full-width digits and signs,
// as a Japanese input method types them, read as their ASCII counterparts.
struct LocaleNumber {
  bool Negative = false;
  std::string Whole;     // digits before the separator, without leading zeros
  std::string Fraction;  // digits after it, without trailing zeros
};
bool ReadLocaleNumber(const std::wstring& typed, const std::wstring& decimalSeparator,
                      LocaleNumber& number);
// -1, 0 or 1 as the number is less than, equal to or greater than `value`.
int CompareNumber(const LocaleNumber& number, int value);
// The number rounded to a whole number, a half to the even neighbour, then brought into
// low..high.
int RoundIntoRange(const LocaleNumber& number, int low, int high);

}  // namespace wisket
