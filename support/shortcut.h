#pragma once
// Internet shortcut files: the reader both programs share and the exclusion-mark rule.
#include <string>

#include "platform/code_page.h"
#include "platform/profile_files.h"

namespace wisket {

inline constexpr wchar_t kShortcutSection[] = L"InternetShortcut";
inline constexpr wchar_t kMarkSection[] = L"Wisket";
inline constexpr wchar_t kMarkKey[] = L"Ex";

// The value (at most 254 characters), or empty for a missing file, section or key.
std::wstring ReadProfileString(ProfileFiles& profiles, const std::wstring& file,
                               const std::wstring& section, const std::wstring& key);

// A mark value excludes when its ANSI text is 3 or more bytes long ("Off"; "On" protects).
bool MarkExcludes(CodePage& ansi, const std::wstring& markValue);

// Reads the shortcut's mark and applies the rule.
bool IsExcluded(ProfileFiles& profiles, CodePage& ansi, const std::wstring& file);

}  // namespace wisket
