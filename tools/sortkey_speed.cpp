// Times the collation adapter against the bare platform call it wraps, over cache-like URLs:
// the adapter should cost what one LCMapStringW call costs, and far less than the size-query
// plus fetch pair a naive wrapper makes.
//
//   sortkey_speed.exe [count]     (default 200000 URLs)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/collation.h"

namespace {

constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;

double NanosecondsPerKey(const LARGE_INTEGER& from, const LARGE_INTEGER& to, std::size_t keys) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e9 /
         static_cast<double>(frequency.QuadPart) / static_cast<double>(keys);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::size_t count = argc > 1 ? std::wcstoul(argv[1], nullptr, 10) : 200000;
  std::vector<std::wstring> urls;
  urls.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    urls.push_back(L"http://www" + std::to_wstring(i % 977) + L".example.com/images/" +
                   std::to_wstring(i) + L"/picture.gif");

  std::size_t sink = 0;
  LARGE_INTEGER a, b;
  std::vector<char> buffer(4096);
  QueryPerformanceCounter(&a);
  for (const auto& u : urls)
    sink += LCMapStringW(LOCALE_USER_DEFAULT, kFlags, u.c_str(), static_cast<int>(u.size()),
                         reinterpret_cast<LPWSTR>(buffer.data()), static_cast<int>(buffer.size()));
  QueryPerformanceCounter(&b);
  const double floor = NanosecondsPerKey(a, b, count);

  wisket::win32::Win32Collation collation;
  QueryPerformanceCounter(&a);
  for (const auto& u : urls) sink += collation.SortKey(u).size();
  QueryPerformanceCounter(&b);
  const double adapter = NanosecondsPerKey(a, b, count);

  QueryPerformanceCounter(&a);
  for (const auto& u : urls) {
    const int n = LCMapStringW(LOCALE_USER_DEFAULT, kFlags, u.c_str(), static_cast<int>(u.size()),
                               nullptr, 0);
    std::string key(static_cast<std::size_t>(n), '\0');
    sink += LCMapStringW(LOCALE_USER_DEFAULT, kFlags, u.c_str(), static_cast<int>(u.size()),
                         reinterpret_cast<LPWSTR>(key.data()), n);
  }
  QueryPerformanceCounter(&b);
  const double twoCalls = NanosecondsPerKey(a, b, count);

  std::printf(
      "%zu keys: one LCMapStringW call %.0f ns/key; Win32Collation %.0f ns/key (%.2fx); "
      "size query + fetch %.0f ns/key (%.2fx)\n",
      count, floor, adapter, adapter / floor, twoCalls, twoCalls / floor);
  return sink == 0;  // keeps the work from being optimised away
}
