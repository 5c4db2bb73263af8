#include "settings/locale_number.h"

#include <utility>

namespace wisket {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\u3000'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The full-width forms of digits and signs as their ASCII counterparts; the full-width forms
// block (U+FF01 to U+FF5E) mirrors ASCII 0x21 to 0x7E.
wchar_t Narrow(wchar_t c) {
  const bool fullWidth = (c >= L'\uFF10' && c <= L'\uFF19') || c == L'\uFF0B' || c == L'\uFF0D';
  if (fullWidth) return static_cast<wchar_t>(c - 0xFF01 + 0x21);
  return c == L'\u2212' ? L'-' : c;  // the minus sign
}

// A magnitude too long to be any day count is compared and clamped by its length alone.
constexpr std::size_t kMaxExactDigits = 9;

}  // namespace

bool ReadLocaleNumber(const std::wstring& typed, const std::wstring& decimalSeparator,
                      LocaleNumber& number) {
  std::wstring text = typed;
  for (wchar_t& c : text) c = Narrow(c);
  std::size_t i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  LocaleNumber read;
  if (i < end && (text[i] == L'+' || text[i] == L'-')) read.Negative = text[i++] == L'-';
  bool separatorSeen = false, digitSeen = false;
  while (i < end) {
    if (IsDigit(text[i])) {
      (separatorSeen ? read.Fraction : read.Whole) += static_cast<char>(text[i]);
      digitSeen = true;
      ++i;
    } else if (!separatorSeen && !decimalSeparator.empty() &&
               text.compare(i, decimalSeparator.size(), decimalSeparator) == 0) {
      separatorSeen = true;
      i += decimalSeparator.size();
    } else {
      return false;
    }
  }
  if (!digitSeen) return false;
  read.Whole.erase(0, read.Whole.find_first_not_of('0'));
  const std::size_t last = read.Fraction.find_last_not_of('0');
  read.Fraction.erase(last == std::string::npos ? 0 : last + 1);
  number = std::move(read);
  return true;
}

int CompareNumber(const LocaleNumber& number, int value) {
  const bool zero = number.Whole.empty() && number.Fraction.empty();
  const bool negative = number.Negative && !zero;
  // Compare the magnitude with the value's magnitude on the number's side of zero.
  const long long target = negative ? -static_cast<long long>(value) : value;
  int magnitudeOrder;  // magnitude of the number against target
  if (target < 0 || number.Whole.size() > kMaxExactDigits) {
    magnitudeOrder = 1;
  } else {
    const long long whole = number.Whole.empty() ? 0 : std::stoll(number.Whole);
    if (whole != target)
      magnitudeOrder = whole > target ? 1 : -1;
    else
      magnitudeOrder = number.Fraction.empty() ? 0 : 1;
  }
  return negative ? -magnitudeOrder : magnitudeOrder;
}

int RoundIntoRange(const LocaleNumber& number, int low, int high) {
  long long magnitude;
  if (number.Whole.size() > kMaxExactDigits) {
    magnitude = 10'000'000'000LL;
  } else {
    magnitude = number.Whole.empty() ? 0 : std::stoll(number.Whole);
    if (!number.Fraction.empty()) {
      const char first = number.Fraction[0];
      const bool tie = first == '5' && number.Fraction.size() == 1;
      if (first > '5' || (first == '5' && !tie) || (tie && magnitude % 2 == 1)) ++magnitude;
    }
  }
  const long long value = number.Negative ? -magnitude : magnitude;
  if (value < low) return low;
  if (value > high) return high;
  return static_cast<int>(value);
}

}  // namespace wisket
