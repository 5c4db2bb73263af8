#pragma once
// The one way case is ignored, wherever it is: a fixed one-to-one table from capital to small
// letters over ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width Latin forms,
// the same on every build and in every locale (the C library's towlower and towupper depend on
// the process locale). Every other character is its own fold.
#include <string>

namespace wisket {

wchar_t FoldCase(wchar_t c);
std::wstring FoldCase(std::wstring text);

// The capital letter whose fold is `c`, or `c` itself when it has none. With FoldCase it gives
// every character that is `c` once case is ignored: the table pairs one capital with one small
// letter.
wchar_t CapitalOf(wchar_t c);

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b);

}  // namespace wisket
