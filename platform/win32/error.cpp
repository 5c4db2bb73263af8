/*
 * Builds a failed Status from the system's message for a code, or from "error <code>" when the
 * system has none.
 */
#include "platform/win32/error.h"

namespace wisket::win32 {

Status LastErrorStatus(const std::wstring& context, DWORD code) {
  wchar_t* text = nullptr;
  // Inserts are ignored because no arguments are passed; the system allocates text, hence the
  // LocalFree.
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = n ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' '))
    words.pop_back();
  return Status::Fail(context.empty() ? words : context + L": " + words, code)
      .WithSystemText(words);
}

}  // namespace wisket::win32
