#pragma once
// Whole-text wildcard match: "*" any run (also empty), "?" one character, "#" one decimal digit,
// "[list]" one character of the list (ranges a-z), "[!list]" one character not in it; every other
// character stands for itself. Iterative and linear in pattern x text at worst: patterns are
// built from cache contents that web sites control.
#include <string>

namespace wisket {

enum class CaseMode { Sensitive, Ignore };

bool MatchesWildcard(const std::wstring& text, const std::wstring& pattern, CaseMode mode);

}  // namespace wisket
