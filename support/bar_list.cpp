/*
 * One scan cuts the text at its bars and hands out views; SplitAtBars copies them into strings.
 */
#include "support/bar_list.h"

namespace wisket {

void ForEachBarElement(std::wstring_view text, const std::function<void(std::wstring_view)>& each) {
  if (text.empty()) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find(L'|', start);
    if (bar == std::wstring_view::npos) {
      each(text.substr(start));
      return;
    }
    each(text.substr(start, bar - start));
    // After "a|" start is 2, the text's length, which substr still accepts, giving the empty last
    // element.
    start = bar + 1;
  }
}

std::vector<std::wstring> SplitAtBars(const std::wstring& text) {
  std::vector<std::wstring> parts;
  ForEachBarElement(text, [&](std::wstring_view part) { parts.emplace_back(part); });
  return parts;
}

}  // namespace wisket
