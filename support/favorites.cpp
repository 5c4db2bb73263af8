#include "support/favorites.h"

#include "support/case_fold.h"

namespace wisket {

namespace {

constexpr std::size_t kExtensionChars = std::char_traits<wchar_t>::length(kShortcutExtension);
constexpr std::size_t kWebPrefixChars = std::char_traits<wchar_t>::length(kWebPrefix);

}  // namespace

bool IsShortcutEntry(const FolderEntry& entry) {
  if (entry.Attributes & attr::Directory) return false;
  const std::wstring& name = entry.Name;
  return name.size() >= kExtensionChars &&
         SameIgnoringCase(name.substr(name.size() - kExtensionChars), kShortcutExtension);
}

std::wstring ShortcutTitle(const std::wstring& fileName) {
  return fileName.substr(
      0, fileName.size() >= kExtensionChars ? fileName.size() - kExtensionChars : 0);
}

bool IsIconFolderName(const std::wstring& name) { return SameIgnoringCase(name, kIconFolderName); }

// Only the length decides, in bytes of the ANSI text, so a two-letter mark in a double-byte
// code page already counts as excluding.
bool MarkExcludes(CodePage& ansi, const std::wstring& markValue) {
  // Most shortcuts have no mark: no conversion is needed to see that it is shorter than three.
  return !markValue.empty() && ansi.ToAnsi(markValue).size() >= 3;
}

bool HoldsWebIcon(const std::wstring& iconFile) {
  return iconFile.find(kWebPrefix) != std::wstring::npos;
}

bool NamesLocalIcon(const std::wstring& iconFile) {
  return !iconFile.empty() && iconFile.compare(0, kWebPrefixChars, kWebPrefix) != 0;
}

}  // namespace wisket
