#pragma once
// INI-format files (Internet shortcuts) read and written through the platform's profile
// functions, which own the parsing and the rewriting of the file.
#include <cstddef>
#include <string>

namespace wisket {

class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;
  // As GetPrivateProfileString with no default and a buffer of bufferChars characters: the
  // value with surrounding blanks (and quotes) removed, cut to bufferChars - 1 characters; empty
  // for a missing or unreadable file, section or key. Section and key names ignore case.
  virtual std::wstring GetString(const std::wstring& file, const std::wstring& section,
                                 const std::wstring& key, std::size_t bufferChars) = 0;
  // As WritePrivateProfileString: sets one key, adding the section or key when missing and
  // leaving every other line as it was. False when the file could not be written.
  virtual bool WriteString(const std::wstring& file, const std::wstring& section,
                           const std::wstring& key, const std::wstring& value) = 0;
};

}  // namespace wisket
