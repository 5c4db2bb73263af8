/*
 * Builds report wording by plain string work, with no shared state: patterns are filled, system
 * words appended, captions stripped. Each function returns a new string.
 */
#include "support/messages.h"

#include <vector>

namespace wisket {

std::wstring FormatText(const std::wstring& pattern, std::initializer_list<std::wstring> args) {
  const std::vector<std::wstring> values(args);
  std::wstring out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t c = pattern[i];
    // A "%" without a digit 1 to 9 after it stays as text; "%10" is argument 1, then "0".
    if (c == L'%' && i + 1 < pattern.size() && pattern[i + 1] >= L'1' && pattern[i + 1] <= L'9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - L'1');
      // A number beyond the arguments adds nothing. Inserted text is not scanned again, so a "%1"
      // inside a path survives.
      if (n < values.size()) out += values[n];
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring WithSystemWords(const std::wstring& text, const std::wstring& systemWords) {
  return systemWords.empty() ? text : text + L"\n\n" + systemWords;
}

std::wstring PlainCaption(const std::wstring& caption) {
  std::wstring text = caption;
  // "(&H)" after a Japanese caption, then a lone "&" before the key letter of an English one.
  if (std::size_t open = text.find(L"(&"); open != std::wstring::npos) {
    const std::size_t close = text.find(L')', open);
    if (close != std::wstring::npos) text.erase(open, close - open + 1);
  }
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "Sa&ve:" becomes "Save"; an "&" at the very end is kept.
    if (text[i] == L'&' && i + 1 < text.size() && text[i + 1] != L'&') continue;
    out += text[i];
    if (text[i] == L'&') ++i;  // "&&" is a literal "&"
  }
  while (!out.empty() && (out.back() == L':' || out.back() == L' ')) out.pop_back();
  return out;
}

}  // namespace wisket
