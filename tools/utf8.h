/*
 * Both conversions call the Windows API twice: first without an output buffer, to learn the
 * length, then to fill a string of exactly that size.
 */
#pragma once
// UTF-8 for the test tools' text files, console output and test messages.
#include <windows.h>

#include <string>

namespace wisket::tools {

inline std::string ToUtf8(const std::wstring& s) {
  // The API treats a zero length as an error, so empty text returns before either call.
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

inline std::wstring FromUtf8(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

}  // namespace wisket::tools
