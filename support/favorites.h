#pragma once
// The words both programs use for the favourites folder and the shortcut files in it: what a
// walk of the folder lists and takes for a shortcut, what it leaves alone, the keys read and
// written, the exclusion mark's values beside its rule, and which icon texts name web icons.
// Both programs decide these the same way because both decide them here.
#include <cstdint>
#include <string>

#include "platform/code_page.h"
#include "platform/file_system.h"

namespace wisket {

// The listing mask of both walks: read-only + folder + archive, so every file and folder except
// hidden and system ones (the cleaner's hidden icon folder among them).
inline constexpr std::int32_t kFavoritesListingMask =
    attr::ReadOnly | attr::Directory | attr::Archive;
static_assert(kFavoritesListingMask == 49);

inline constexpr wchar_t kShortcutExtension[] = L".url";
// A shortcut is a file, not a folder, whose name ends in ".url" with case ignored ("News.URL",
// "Mixed.Url"); a folder named "Dir.url" is a folder like any other.
bool IsShortcutEntry(const FolderEntry& entry);
// The text a shortcut shows: its file name without the extension.
std::wstring ShortcutTitle(const std::wstring& fileName);

// The folder at the favourites folder's top where the cleaner keeps its icon copies. Neither
// walk enters an entry of this name there (case ignored, as the file system ignores it),
// whatever kind of entry it is: a link of that name may lead anywhere.
inline constexpr wchar_t kIconFolderName[] = L"Icon";
bool IsIconFolderName(const std::wstring& name);

// Sections and keys of a shortcut file.
inline constexpr wchar_t kShortcutSection[] = L"InternetShortcut";
// Where a browser keeps an address the ANSI line cannot hold, in UTF-7 (URL= then holds
// question marks in place of those characters).
inline constexpr wchar_t kWideShortcutSection[] = L"InternetShortcut.W";
inline constexpr wchar_t kUrlKey[] = L"URL";
inline constexpr wchar_t kIconFileKey[] = L"IconFile";
inline constexpr wchar_t kIconIndexKey[] = L"IconIndex";
inline constexpr wchar_t kMarkSection[] = L"Wisket";
inline constexpr wchar_t kMarkKey[] = L"Ex";

// The exclusion mark: the settings program writes one of these two values, and both programs
// read any value with MarkExcludes, which decides by length alone. A missing mark protects.
inline constexpr wchar_t kMarkProtects[] = L"On";
inline constexpr wchar_t kMarkExcluded[] = L"Off";
inline const wchar_t* MarkValue(bool protects) { return protects ? kMarkProtects : kMarkExcluded; }
// A mark value excludes when its ANSI text is 3 or more bytes long ("Off"; "On" protects).
bool MarkExcludes(CodePage& ansi, const std::wstring& markValue);

// Web icons. An IconFile value is a web address until the cleaner has copied the icon out of
// the URL cache, and then the full local path of the copy (which holds no "/", so never
// "http://"). The two programs ask different questions of it and so test it differently:
// - the cleaner asks whether there is a web icon to copy, and takes any value that holds
//   "http://" anywhere: the cache is the judge, and a value it does not hold costs one lookup;
// - the settings tree asks whether the value names a picture file to load, and takes any value
//   that does not begin with "http://": a loader given some other text finds no file and the
//   node keeps its web page picture.
// A value such as "x http://a/" is thus looked up by the first and tried as a file by the
// second; neither harms anything.
inline constexpr wchar_t kWebPrefix[] = L"http://";
bool HoldsWebIcon(const std::wstring& iconFile);
bool NamesLocalIcon(const std::wstring& iconFile);

}  // namespace wisket
