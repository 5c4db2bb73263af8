#pragma once
// The settings file Wiskrun.set: five lines in the ANSI code page that carry the user's choices
// from the settings program to the cleaner.
#include <array>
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

// The day counts a file without its day lines stands for, in both programs: the settings
// window's starting values for days to keep old caches (and history) and old cookies. A short
// file then means what the window shows for it, rather than "keep nothing".
inline constexpr std::array<int, 2> kDefaultDays{180, 90};

struct Settings {
  std::uint8_t Flags = 0;
  std::wstring ExceptionOrganizations;
  std::wstring ExceptionServerStrings;
  std::int32_t CacheDays = 0;   // the reader gives kDefaultDays when the day lines are absent
  std::int32_t CookieDays = 0;  // likewise
  bool DayLinesPresent = false;

  bool Has(SettingsFlags bit) const { return (Flags & bit) != 0; }
};

// The width a reader gives the day counts: the cleaner's signed 16 bits, the settings
// program's signed 32 bits.
enum class DayWidth { Cleaner16, Settings32 };

inline constexpr wchar_t kSettingsFileName[] = L"Wiskrun.set";

// The running program's folder, ending in exactly one "\".
std::wstring AppFolder(Shell& shell);

// What went wrong with the settings file.
enum class SettingsFault {
  None,
  CannotRead,     // the platform could not read the file (System says why)
  WrongEncoding,  // the file is in a Unicode form (Shown names it), not the ANSI code page
  LineMissing,    // the file ends before Line
  NotANumber,     // Line is not a number from Low to High
  CannotWrite,    // the platform refused the replacement (System says why)
  LineBreak,      // the text for Line holds a CR, which would end the line early
  NotInCodePage,  // the text for Line holds characters the ANSI code page cannot store
};

struct SettingsStatus {
  SettingsFault Fault = SettingsFault::None;
  std::size_t Line = 0;
  std::wstring Shown;  // the line or text concerned, quoted, control characters made visible
  std::int64_t Low = 0, High = 0;
  bool LoneLf = false;  // the line holds an LF: the file was saved with LF line ends only
  Status System;        // the platform's failure
  explicit operator bool() const { return Fault == SettingsFault::None; }
};

// Reads the file; a failure says what is wrong with which line, and leaves `settings` alone.
SettingsStatus ReadSettings(FileSystem& files, CodePage& ansi, const std::wstring& path,
                            DayWidth width, Settings& settings);

// Writes all five lines, replacing the file atomically; on failure the old file stays whole.
SettingsStatus WriteSettings(FileSystem& files, CodePage& ansi, const std::wstring& path,
                             const Settings& settings);

// The report of a failure in the user's language (texts from the string table): what failed,
// the file's path once, what to do, and the system's own words. `boxName` names the box whose
// text cannot be stored (NotInCodePage, LineBreak).
std::wstring SettingsFailureText(Shell& texts, const std::wstring& path,
                                 const SettingsStatus& failure, const std::wstring& boxName = {});

}  // namespace wisket
