#pragma once
// Internet shortcut files through GetPrivateProfileStringW / WritePrivateProfileStringW. The
// profile functions read and write a file without a byte-order mark in the ANSI code page, so
// shortcuts keep their format while names outside that code page still reach the file system.
#include "platform/profile_files.h"

namespace wisket::win32 {

class Win32ProfileFiles final : public ProfileFiles {
 public:
  std::wstring GetString(const std::wstring& file, const std::wstring& section,
                         const std::wstring& key, std::size_t bufferChars) override;
  bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   const std::wstring& value) override;
};

}  // namespace wisket::win32
