#include "engine/icon.h"

#include <string_view>
#include <vector>

#include "support/case_fold.h"
#include "support/files.h"
#include "support/shortcut.h"

namespace wisket {

namespace {

constexpr std::size_t kMaxFileNameChars = 255;
constexpr std::int32_t kIconFolderMask = attr::Directory | attr::Hidden;

// Windows opens these names as devices in every folder, also with an extension ("nul.txt") and
// with blanks before the extension ("con .txt").
bool IsDeviceName(const std::wstring& name) {
  std::wstring base = name.substr(0, name.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  base = FoldCase(std::move(base));
  if (base == L"con" || base == L"prn" || base == L"aux" || base == L"nul") return true;
  if (base.size() != 4) return false;
  std::wstring stem = base.substr(0, 3);
  wchar_t digit = base[3];
  bool deviceDigit = (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
                     digit == L'\u00B3';
  return deviceDigit && (stem == L"com" || stem == L"lpt");
}

// What the favourites folder holds under the name Icon, as the listing mask folder + hidden
// sees it: system entries are not seen. The file system ignores case, so "icon" is the same
// entry.
enum class IconEntry { Missing, Folder, NotAFolder };

IconEntry FindIconEntry(FileSystem& files, const std::wstring& favoritesFolder) {
  std::vector<FolderEntry> entries;
  if (!files.ListFolder(favoritesFolder, entries)) return IconEntry::Missing;
  for (const auto& e : entries) {
    if (!IsIconFolderName(e.Name) || !ListedByMask(e.Attributes, kIconFolderMask)) continue;
    // A link or junction named Icon may lead anywhere: it counts as a file, not as the folder.
    const bool realFolder =
        (e.Attributes & attr::Directory) && !(e.Attributes & attr::ReparsePoint);
    return realFolder ? IconEntry::Folder : IconEntry::NotAFolder;
  }
  return IconEntry::Missing;
}

}  // namespace

bool IsPlainFileName(const std::wstring& name) {
  if (name.empty() || name.size() > kMaxFileNameChars) return false;
  for (wchar_t c : name) {
    if (static_cast<std::uint32_t>(c) < 0x20) return false;
    if (std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
  }
  // Windows drops trailing dots and blanks, so such a name would land on another file (and
  // "." and ".." are no files at all).
  if (name.back() == L'.' || name.back() == L' ') return false;
  return !IsDeviceName(name);
}

void UrlToFileName(std::wstring& address) {
  if (HoldsWebIcon(address)) address.erase(0, address.size() < 7 ? address.size() : 7);
  for (auto& c : address)
    if (c == L'/') c = L'_';
}

bool GetCachedFileName(UrlCache& cache, const std::wstring& address, std::wstring& localFile) {
  UrlCacheEntry entry;
  if (!cache.GetEntryInfo(address, entry) || entry.LocalFileName.empty()) return false;
  localFile = entry.LocalFileName;
  return true;
}

bool CopyCachedFile(Platform& sys, std::wstring& address, const std::wstring& folder) {
  std::wstring localFile;
  if (!GetCachedFileName(sys.Cache, address, localFile)) return false;
  std::wstring flat = address;
  UrlToFileName(flat);
  if (!IsPlainFileName(flat)) return false;
  // A link of that name in the icon folder would take the copy wherever it leads.
  if (std::optional<std::uint32_t> existing = sys.Files.GetAttributes(folder + flat);
      existing && (*existing & attr::ReparsePoint))
    return false;
  if (!sys.Files.CopyOver(localFile, folder + flat)) return false;
  address = flat;
  return true;
}

bool LocalizeIcon(Platform& sys, ShortcutWrites& writes, const std::wstring& shortcut,
                  const std::wstring& address, const std::wstring& favoritesFolder) {
  std::wstring iconFolder = favoritesFolder + kIconFolderName;
  switch (FindIconEntry(sys.Files, favoritesFolder)) {
    case IconEntry::Folder:
      break;  // used as it is, hidden or not
    case IconEntry::NotAFolder:
      return false;
    case IconEntry::Missing:
      // A system entry named Icon is not seen by the listing; creating the folder then fails.
      if (!sys.Files.CreateFolder(iconFolder)) return false;
      sys.Files.SetAttributes(iconFolder, attr::Hidden);
      break;
  }
  iconFolder += L"\\";
  std::wstring name = address;
  if (!CopyCachedFile(sys, name, iconFolder)) return false;
  // Both keys in one replacement, so that no shortcut ever points at the copy with the web
  // icon's index.
  return writes
      .Write(sys.Profiles, sys.Ansi, shortcut, kShortcutSection,
             {{kIconFileKey, iconFolder + name}, {kIconIndexKey, L"0"}})
      .ok();
}

}  // namespace wisket
