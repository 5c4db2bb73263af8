#pragma once
// The system's ANSI code page (CP_ACP) and UTF-8 (CP_UTF8).
#include "platform/code_page.h"

namespace wisket::win32 {

class Win32CodePage final : public CodePage {
 public:
  std::string ToAnsi(const std::wstring& text) override;
  std::wstring FromAnsi(const std::string& bytes) override;
  std::string ToUtf8(const std::wstring& text) override;
  std::wstring FromUtf8(const std::string& bytes) override;
};

}  // namespace wisket::win32
