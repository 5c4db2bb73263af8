#include "platform/win32/file_system.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/error.h"
#include "platform/win32/file_time.h"
#include "platform/win32/handle.h"
#include "platform/win32/whole_file.h"

namespace wisket::win32 {

// The attribute bits of FileSystem are the platform's own; they pass through unchanged.
static_assert(attr::ReadOnly == FILE_ATTRIBUTE_READONLY);
static_assert(attr::Hidden == FILE_ATTRIBUTE_HIDDEN);
static_assert(attr::System == FILE_ATTRIBUTE_SYSTEM);
static_assert(attr::Directory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(attr::Archive == FILE_ATTRIBUTE_ARCHIVE);
static_assert(attr::ReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

namespace {

// FILE_ID_INFO and its information class, which the headers declare only for Windows 8 and
// later targets (GetFileInformationByHandleEx itself is there since Vista).
struct FileId128Info {
  ULONGLONG VolumeSerialNumber;
  BYTE FileId[16];
};
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

}  // namespace

bool Win32FileSystem::ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::wstring search = folder;
  if (search.empty() || search.back() != L'\\') search += L'\\';
  search += L'*';
  WIN32_FIND_DATAW data;
  // FindExInfoBasic skips the short 8.3 names, which nothing here uses.
  FindHandle find(FindFirstFileExW(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    // A drive root without entries has not even "." and "..".
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    entries.push_back({data.cFileName, data.dwFileAttributes,
                       (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                       FromFileTime(data.ftLastWriteTime), FromFileTime(data.ftCreationTime)});
  } while (FindNextFileW(find.get(), &data));
  // What was listed before a failure stays in entries for the caller.
  return GetLastError() == ERROR_NO_MORE_FILES;
}

std::optional<std::uint32_t> Win32FileSystem::GetAttributes(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return a;
}

bool Win32FileSystem::SetAttributes(const std::wstring& path, std::uint32_t attributes) {
  // The folder bit is the file's nature, not a settable attribute.
  DWORD a = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(path.c_str(), a) != FALSE;
}

bool Win32FileSystem::CreateFolder(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool Win32FileSystem::CopyOver(const std::wstring& from, const std::wstring& to) {
  // Not CopyFileW: over a hard link or a link to a file it would write into whatever the name
  // points to. The copy replaces the name instead.
  std::string bytes;
  if (!ReadWholeFile(from, bytes)) return false;
  left_.SweepFolderOnce(to);
  ReplaceOptions options;
  options.createMissing = true;
  options.flush = false;  // as CopyFileW: an icon's copy is made again from the cache
  return ReplaceWholeFile(to, bytes, options).ok();
}

Status Win32FileSystem::ReadFile(const std::wstring& path, std::string& bytes) {
  return ReadWholeFile(path, bytes);
}

Status Win32FileSystem::ReplaceContents(const std::wstring& path, const std::string& bytes) {
  left_.SweepCopiesOf(path);
  ReplaceOptions options;
  options.createMissing = true;
  return ReplaceWholeFile(path, bytes, options);
}

std::optional<FolderIdentity> Win32FileSystem::IdentifyFolder(const std::wstring& path) {
  // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS; without FILE_FLAG_OPEN_REPARSE_POINT the
  // open follows links, so a link and its target give the same identity.
  FileHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(folder.get(), &info)) return std::nullopt;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  FolderIdentity id;
  // The 128-bit id is unique where the 64-bit index need not be (ReFS folds it); it exists
  // from Windows 8 on and fails cleanly before, leaving the index.
  FileId128Info wide{};
  if (GetFileInformationByHandleEx(folder.get(), kFileIdInfo, &wide, sizeof wide)) {
    id.Volume = wide.VolumeSerialNumber;
    std::memcpy(&id.FileId, wide.FileId, sizeof id.FileId);
    std::memcpy(&id.FileIdHigh, wide.FileId + sizeof id.FileId, sizeof id.FileIdHigh);
    return id;
  }
  id.Volume = info.dwVolumeSerialNumber;
  id.FileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return id;
}

}  // namespace wisket::win32
