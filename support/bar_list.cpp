/*
 * Cuts a text at its bars in one pass and hands out trimmed views into it; SplitAtBars copies
 * those views into strings of its own, which may outlive the text.
 */
#include "support/bar_list.h"

namespace wisket {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\u3000'; }

std::wstring_view Trimmed(std::wstring_view element) {
  while (!element.empty() && IsBlank(element.front())) element.remove_prefix(1);
  while (!element.empty() && IsBlank(element.back())) element.remove_suffix(1);
  return element;
}

}  // namespace

void ForEachBarElement(std::wstring_view text, const std::function<void(std::wstring_view)>& each) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t bar = text.find(L'|', start);
    // The text's end counts as a bar: in "a| b" the second element runs from 2 to 4, and start
    // becomes 5, past the size, which ends the loop.
    if (bar == std::wstring_view::npos) bar = text.size();
    const std::wstring_view element = Trimmed(text.substr(start, bar - start));
    if (!element.empty()) each(element);
    start = bar + 1;
  }
}

std::vector<std::wstring> SplitAtBars(const std::wstring& text) {
  std::vector<std::wstring> parts;
  ForEachBarElement(text, [&](std::wstring_view part) { parts.emplace_back(part); });
  return parts;
}

}  // namespace wisket
