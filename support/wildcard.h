#pragma once
// Whole-text wildcard match: "*" any run (also empty), "?" one character, "#" one decimal digit
// 0-9, "[list]" one character of the list (ranges a-z), "[!list]" one character not in it; every
// other character stands for itself. Iterative and linear in pattern x text at worst: patterns are
// built from cache contents that web sites control.
//
// Within a list a "-" at the start or the end is literal, a range whose ends are reversed holds
// nothing, "[]" matches no character and "[!]" any one. A "[" without a closing "]" is a literal
// "[". CaseMode::Ignore folds the letters of ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and
// the full-width Latin forms, the same way on every build; other characters compare exactly.
#include <string>

namespace wisket {

enum class CaseMode { Sensitive, Ignore };

bool MatchesWildcard(const std::wstring& text, const std::wstring& pattern, CaseMode mode);

}  // namespace wisket
