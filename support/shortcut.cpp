#include "support/shortcut.h"

namespace wisket {

std::wstring ReadProfileString(ProfileFiles& profiles, const std::wstring& file,
                               const std::wstring& section, const std::wstring& key) {
  return profiles.GetString(file, section, key, 255);
}

bool MarkExcludes(CodePage& ansi, const std::wstring& markValue) {
  return ansi.ToAnsi(markValue).size() >= 3;
}

bool IsExcluded(ProfileFiles& profiles, CodePage& ansi, const std::wstring& file) {
  return MarkExcludes(ansi, ReadProfileString(profiles, file, kMarkSection, kMarkKey));
}

}  // namespace wisket
