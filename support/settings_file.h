#pragma once
// The settings file Wiskrun.set: five lines in the ANSI code page that carry the user's choices
// from the settings program to the cleaner.
#include <cstdint>
#include <string>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/shell.h"
#include "platform/status.h"

namespace wisket {

enum SettingsFlags : std::uint8_t {
  DeleteHistory = 1,
  DeleteExpiredCookies = 2,
  LocalizeIcons = 4,
  RootLinksIncludeSubServers = 8,
  RunCleanerAfterOk = 16,
  DeleteOldCaches = 32,
  DeleteOldCookies = 64,
};

struct Settings {
  std::uint8_t Flags = 0;
  std::wstring ExceptionOrganizations;
  std::wstring ExceptionServerStrings;
  std::int32_t CacheDays = 0;   // 0 when the day lines are absent
  std::int32_t CookieDays = 0;  // 0 when the day lines are absent
  bool DayLinesPresent = false;

  bool Has(SettingsFlags bit) const { return (Flags & bit) != 0; }
};

// The width a reader gives the day counts: the cleaner's signed 16 bits, the settings
// program's signed 32 bits.
enum class DayWidth { Cleaner16, Settings32 };

inline constexpr wchar_t kSettingsFileName[] = L"Wiskrun.set";

// The running program's folder, ending in exactly one "\".
std::wstring AppFolder(Shell& shell);

// Reads the file; on a read failure the Status names the file and what is wrong with which line.
Status ReadSettings(FileSystem& files, CodePage& ansi, const std::wstring& path, DayWidth width,
                    Settings& settings);

// Writes all five lines, replacing the file atomically; on failure the old file stays whole.
Status WriteSettings(FileSystem& files, CodePage& ansi, const std::wstring& path,
                     const Settings& settings);

}  // namespace wisket
