#include "platform/win32/profile_files.h"

#include <windows.h>

#include <vector>

namespace wisket::win32 {

std::wstring Win32ProfileFiles::GetString(const std::wstring& file, const std::wstring& section,
                                          const std::wstring& key, std::size_t bufferChars) {
  if (bufferChars == 0) return std::wstring();
  std::vector<wchar_t> buffer(bufferChars, L'\0');
  DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer.data(),
                                     static_cast<DWORD>(bufferChars), file.c_str());
  if (n >= bufferChars) n = static_cast<DWORD>(bufferChars - 1);
  return std::wstring(buffer.data(), n);
}

bool Win32ProfileFiles::WriteString(const std::wstring& file, const std::wstring& section,
                                    const std::wstring& key, const std::wstring& value) {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()) !=
         FALSE;
}

}  // namespace wisket::win32
