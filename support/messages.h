#pragma once
// Reports to the user are made from the string table's patterns: %1 to %9 stand for the
// arguments, so that each language orders them as it needs; the platform's own words for a
// failure, when there are any, follow on a paragraph of their own.
#include <initializer_list>
#include <string>

namespace wisket {

std::wstring FormatText(const std::wstring& pattern, std::initializer_list<std::wstring> args);

// The report: the text, then the system's words (if any) after a blank line.
std::wstring WithSystemWords(const std::wstring& text, const std::wstring& systemWords);

// A control's caption as a report names it: without its access key ("&H", "(&H)") or the
// colon at its end.
std::wstring PlainCaption(const std::wstring& caption);

}  // namespace wisket
