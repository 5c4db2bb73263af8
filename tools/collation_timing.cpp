// collation_timing: what the platform's word-sort keys cost, the keys the working lists are
// built from. Makes LCMapStringW(LCMAP_SORTKEY | NORM_IGNORECASE) keys for N URLs of the shape
// the cleaner meets and prints the time per key and the key bytes per URL character.
//
//   collation_timing [count]   (default 100000)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  const int count = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 100000;
  std::vector<std::wstring> urls;
  urls.reserve(static_cast<std::size_t>(count));
  std::size_t chars = 0;
  for (int i = 0; i < count; ++i) {
    wchar_t buf[128];
    swprintf(buf, 128, L"http://www.site%d.example.com/images/2019/%02d/photo_%d.jpg", i % 3000,
             i % 12, i);
    urls.emplace_back(buf);
    chars += urls.back().size();
  }
  std::vector<BYTE> key(4096);
  std::size_t keyBytes = 0;
  LARGE_INTEGER freq, t0, t1;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&t0);
  for (const std::wstring& u : urls)
    keyBytes += static_cast<std::size_t>(LCMapStringW(
        LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, u.c_str(), static_cast<int>(u.size()),
        reinterpret_cast<LPWSTR>(key.data()), static_cast<int>(key.size())));
  QueryPerformanceCounter(&t1);
  const double seconds =
      static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
  std::printf("%d keys: %.0f ns per key, %.2f key bytes per URL character (%.1f chars per URL)\n",
              count, seconds * 1e9 / count, static_cast<double>(keyBytes) / chars,
              static_cast<double>(chars) / count);
  return 0;
}
