#include "support/shortcut.h"

namespace wisket {

namespace {

// The reader's buffer, as both programs have always sized it: values come back cut to 254.
constexpr std::size_t kValueBufferChars = 255;

}  // namespace

std::wstring ReadProfileString(ProfileFiles& profiles, const std::wstring& file,
                               const std::wstring& section, const std::wstring& key) {
  return profiles.GetString(file, section, key, kValueBufferChars);
}

// Only the length decides, in bytes of the ANSI text, so a two-letter mark in a double-byte
// code page already counts as excluding.
bool MarkExcludes(CodePage& ansi, const std::wstring& markValue) {
  return ansi.ToAnsi(markValue).size() >= 3;
}

bool IsExcluded(ProfileFiles& profiles, CodePage& ansi, const std::wstring& file) {
  return MarkExcludes(ansi, ReadProfileString(profiles, file, kMarkSection, kMarkKey));
}

}  // namespace wisket
