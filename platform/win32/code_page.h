#pragma once
// The system's ANSI code page (CP_ACP).
#include "platform/code_page.h"

namespace wisket::win32 {

class Win32CodePage final : public CodePage {
 public:
  std::string ToAnsi(const std::wstring& text) override;
  std::wstring FromAnsi(const std::string& bytes) override;
};

}  // namespace wisket::win32
