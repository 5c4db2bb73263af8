#pragma once
// The file system over the wide kernel32 functions; paths go to them exactly as given.
#include <windows.h>

#include "platform/file_system.h"

namespace wisket::win32 {

class Win32FileSystem final : public FileSystem {
 public:
  bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override;
  std::optional<std::uint32_t> GetAttributes(const std::wstring& path) override;
  bool SetAttributes(const std::wstring& path, std::uint32_t attributes) override;
  bool CreateFolder(const std::wstring& path) override;
  bool CopyOver(const std::wstring& from, const std::wstring& to) override;
  Status ReadFile(const std::wstring& path, std::string& bytes) override;
  // Writes "<name>.<process id>-<n>.tmp" beside the file, flushes it, then renames it over
  // the file with MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). The new
  // file keeps the old one's hidden, system and archive attributes.
  Status ReplaceContents(const std::wstring& path, const std::string& bytes) override;
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path) override;
};

}  // namespace wisket::win32
