#pragma once
// The file system over the wide kernel32 functions; paths go to them exactly as given.
#include <windows.h>

#include "platform/file_system.h"
#include "platform/win32/whole_file.h"

namespace wisket::win32 {

class Win32FileSystem final : public FileSystem {
 public:
  bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override;
  std::optional<std::uint32_t> GetAttributes(const std::wstring& path) override;
  bool SetAttributes(const std::wstring& path, std::uint32_t attributes) override;
  bool CreateFolder(const std::wstring& path) override;
  // Replaces the target by a copy renamed over it (ReplaceWholeFile). The first copy into a
  // folder sweeps the copies a stopped writer left there.
  bool CopyOver(const std::wstring& from, const std::wstring& to) override;
  Status ReadFile(const std::wstring& path, std::string& bytes) override;
  // ReplaceWholeFile, making a missing file; every call first removes the copies of that file
  // a stopped writer left (it writes the settings file, once per save).
  Status ReplaceContents(const std::wstring& path, const std::string& bytes) override;
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path) override;

 private:
  LeftCopies left_;
};

}  // namespace wisket::win32
