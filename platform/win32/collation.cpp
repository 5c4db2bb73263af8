#include "platform/win32/collation.h"

#include <windows.h>

namespace wisket::win32 {

namespace {

// LCMAP_SORTKEY with only NORM_IGNORECASE gives the order of CompareStringW(NORM_IGNORECASE):
// word sort, where hyphens and apostrophes weigh less than other characters.
constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;

int MapKey(const std::wstring& text, char* out, int bytes) {
  // A length of 0 is refused as an invalid parameter; the empty text goes as a NUL-ended one.
  const int length = text.empty() ? -1 : static_cast<int>(text.size());
  return LCMapStringW(LOCALE_USER_DEFAULT, kFlags, text.c_str(), length,
                      reinterpret_cast<LPWSTR>(out), bytes);
}

}  // namespace

std::string Win32Collation::SortKey(const std::wstring& text) {
  int n = MapKey(text, buffer_.data(), static_cast<int>(buffer_.size()));
  if (n == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    int needed = MapKey(text, nullptr, 0);
    if (needed > 0) {
      buffer_.resize(static_cast<std::size_t>(needed) * 2);
      n = MapKey(text, buffer_.data(), static_cast<int>(buffer_.size()));
    }
  }
  if (n <= 0) {
    // Not expected for any text; an ordinal key of the upper-cased text keeps the list usable.
    std::wstring upper(text);
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::string key;
    key.reserve(upper.size() * 2);
    for (wchar_t c : upper) {
      key.push_back(static_cast<char>((c >> 8) & 0xFF));
      key.push_back(static_cast<char>(c & 0xFF));
    }
    return key;
  }
  // The count includes the key's terminating zero byte, which adds nothing to the order.
  return std::string(buffer_.data(), static_cast<std::size_t>(n - 1));
}

}  // namespace wisket::win32
