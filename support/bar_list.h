#pragma once
// Lines 2 and 3 of the settings file are lists separated by "|": every bar separates, an empty
// text has no elements, and bars side by side or at either end give empty elements.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wisket {

// Hands each element to `each`, in order, without copying the text.
void ForEachBarElement(std::wstring_view text, const std::function<void(std::wstring_view)>& each);

std::vector<std::wstring> SplitAtBars(const std::wstring& text);

}  // namespace wisket
