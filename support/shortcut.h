#pragma once
// Internet shortcut files: the reader and the writer both programs share, and the exclusion-mark
// rule. A shortcut is read once and parsed once for all the keys a program needs; it is written
// by editing its bytes (support/shortcut_text) and replacing the file in one step, under the lock
// the two programs share.
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/profile_files.h"
#include "support/shortcut_text.h"

namespace wisket {

inline constexpr wchar_t kShortcutSection[] = L"InternetShortcut";
inline constexpr wchar_t kMarkSection[] = L"Wisket";
inline constexpr wchar_t kMarkKey[] = L"Ex";

// A key's value as both programs have always read it: at most 254 characters, empty for a
// missing section or key.
std::wstring ReadProfileString(const ShortcutText& text, const std::wstring& section,
                               const std::wstring& key);

// The keys the programs use, from one read of the file; all empty when it cannot be read.
struct ShortcutKeys {
  std::wstring Url;       // [InternetShortcut] URL
  std::wstring IconFile;  // [InternetShortcut] IconFile
  std::wstring Mark;      // [Wisket] Ex
};
ShortcutKeys ReadShortcut(ProfileFiles& files, CodePage& codes, const std::wstring& file);

// A mark value excludes when its ANSI text is 3 or more bytes long ("Off"; "On" protects).
bool MarkExcludes(CodePage& ansi, const std::wstring& markValue);

// Sets keys of one section of a shortcut, all in one replacement of the file, holding the shared
// lock from the read to the replacement. Nothing is written when the bytes would not change. A
// file that is missing, unreadable, read-only or not text the editor can keep is left as it was,
// and the failure names the file.
Status WriteShortcutKeys(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                         const std::wstring& section, const std::vector<KeyValue>& keys);

}  // namespace wisket
