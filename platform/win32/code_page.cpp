#include "platform/win32/code_page.h"

#include <windows.h>

namespace wisket::win32 {

namespace {

// Characters the code page lacks become its default character, as the conversion does for
// every ANSI caller; the core only counts the bytes or stores them.
std::string ToBytes(UINT codePage, const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  int n = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  n = WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// Bytes that are no character of the code page become U+FFFD (UTF-8) or the default character,
// exactly as the profile reader decodes a file.
std::wstring FromBytes(UINT codePage, const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  n = MultiByteToWideChar(codePage, 0, bytes.data(), length, out.data(), n);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

}  // namespace

std::string Win32CodePage::ToAnsi(const std::wstring& text) { return ToBytes(CP_ACP, text); }

std::wstring Win32CodePage::FromAnsi(const std::string& bytes) { return FromBytes(CP_ACP, bytes); }

std::string Win32CodePage::ToUtf8(const std::wstring& text) { return ToBytes(CP_UTF8, text); }

std::wstring Win32CodePage::FromUtf8(const std::string& bytes) { return FromBytes(CP_UTF8, bytes); }

}  // namespace wisket::win32
