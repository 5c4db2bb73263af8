// The settings reader over arbitrary bytes: either a valid record or a read failure that says
// why, never a crash or a value outside the reader's width; and what it reads, written back
// and read again, reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doubles/memory_platform.h"
#include "support/settings_file.h"

using namespace wisket;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::MemoryPlatform p;
  const std::wstring path = L"C:\\Wisket\\Wiskrun.set";
  p.files.AddFile(path, std::string(reinterpret_cast<const char*>(data), size));
  for (DayWidth width : {DayWidth::Cleaner16, DayWidth::Settings32}) {
    Settings s;
    const SettingsStatus st = ReadSettings(p.files, p.ansi, path, width, s);
    if (!st) {
      // A failure's report names the file.
      if (SettingsFailureText(p.shell, path, st).find(path) == std::wstring::npos) std::abort();
      continue;
    }
    if (!s.DayLinesPresent && (s.CacheDays != kDefaultDays[0] || s.CookieDays != kDefaultDays[1]))
      std::abort();
    if (width == DayWidth::Cleaner16 && (s.CacheDays < -32768 || s.CacheDays > 32767 ||
                                         s.CookieDays < -32768 || s.CookieDays > 32767))
      std::abort();
    // Round trip: the texts lose one trailing "|" on writing, so compare from the second read.
    if (!WriteSettings(p.files, p.ansi, path, s)) std::abort();
    Settings once;
    if (!ReadSettings(p.files, p.ansi, path, width, once)) std::abort();
    if (!WriteSettings(p.files, p.ansi, path, once)) std::abort();
    Settings twice;
    if (!ReadSettings(p.files, p.ansi, path, width, twice)) std::abort();
    if (twice.Flags != once.Flags || twice.CacheDays != once.CacheDays ||
        twice.CookieDays != once.CookieDays || !twice.DayLinesPresent)
      std::abort();
    if (once.Flags != s.Flags) std::abort();
    if (once.DayLinesPresent && (once.CacheDays != s.CacheDays || once.CookieDays != s.CookieDays))
      std::abort();
  }
  return 0;
}
