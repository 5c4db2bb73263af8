#pragma once
// Whole-text wildcard match: "*" any run (also empty), "?" one character, "#" one decimal digit
// 0-9, "[list]" one character of the list (ranges a-z), "[!list]" one character not in it; every
// other character stands for itself. Iterative and linear in pattern x text at worst: patterns are
// built from cache contents that web sites control.
//
// Within a list a "-" at the start or the end is literal, a range whose ends are reversed holds
// nothing, "[]" matches no character and "[!]" any one. A "[" without a closing "]" is a literal
// "[". CaseMode::Ignore ignores case by the one fixed fold (support/case_fold.h), in ranges too: a
// range then takes every case of the characters it holds as written.
#include <string>

namespace wisket {

enum class CaseMode { Sensitive, Ignore };

bool MatchesWildcard(const std::wstring& text, const std::wstring& pattern, CaseMode mode);

}  // namespace wisket
