#pragma once
// Conversions between text and bytes: the system's ANSI code page, used only where a stored
// format or a byte count asks for it, and UTF-8.
#include <string>

namespace wisket {

// The portable conversions the CodePage defaults use, for callers that write UTF-8 of their own
// (a log, a saved table) and hold no CodePage.
std::string PortableToUtf8(const std::wstring& text);
std::wstring PortableFromUtf8(const std::string& bytes);

class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::string ToAnsi(const std::wstring& text) = 0;
  virtual std::wstring FromAnsi(const std::string& bytes) = 0;
  // UTF-16 text to UTF-8 and back. The portable forms turn what is not a character (a lone
  // surrogate, an ill-formed sequence) into U+FFFD; the platform's adapter converts exactly as
  // the platform's own readers do.
  virtual std::string ToUtf8(const std::wstring& text);
  virtual std::wstring FromUtf8(const std::string& bytes);
};

}  // namespace wisket
