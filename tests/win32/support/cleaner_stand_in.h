#pragma once
// A test program that stands in for the cleaner: copied beside the settings program as
// Wiskrun.exe and started from there, it leaves a marker with its command line beside itself and
// ends before any test runs. A real cleaner would run a whole cleaning pass and end at a moment
// of its own choosing. Include this header in the test's one source file.
#include <windows.h>

#include <string>

#include "tests/win32/support/harness.h"

namespace wisket::wintest {

inline constexpr wchar_t kStartedMarker[] = L"cleaner-started.txt";

inline std::wstring ModulePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

inline const bool kCleanerStandIn = [] {
  const std::wstring self = ModulePath();
  const std::wstring name = L"\\Wiskrun.exe";
  if (self.size() < name.size() ||
      _wcsicmp(self.c_str() + self.size() - name.size(), name.c_str()) != 0)
    return false;
  const std::wstring folder = self.substr(0, self.size() - name.size());
  const std::wstring line = GetCommandLineW();
  WriteBytes(folder + L"\\" + kStartedMarker, std::string(line.begin(), line.end()));
  ExitProcess(0);
}();

}  // namespace wisket::wintest
