#pragma once
// The system's ANSI code page, used only where a stored format or a byte count asks for it.
#include <string>

namespace wisket {

class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::string ToAnsi(const std::wstring& text) = 0;
  virtual std::wstring FromAnsi(const std::string& bytes) = 0;
};

}  // namespace wisket
