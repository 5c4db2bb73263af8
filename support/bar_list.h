#pragma once
// Lines 2 and 3 of the settings file are lists of names separated by "|". Each element is taken
// without the blanks around it (spaces, tabs and the ideographic space, which the window's own
// hint shows round the bar), and an element left empty names nothing: a stray bar, at either
// end or beside another, must not make every server an exception.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wisket {

// Hands each non-empty element to `each`, trimmed and in order, without copying the text.
void ForEachBarElement(std::wstring_view text, const std::function<void(std::wstring_view)>& each);

std::vector<std::wstring> SplitAtBars(const std::wstring& text);

}  // namespace wisket
