/*
 * Seeds and queries the WinINet URL cache for the tests. A refused commit is a fatal gtest failure
 * inside the helper, which returns at once; the calling test goes on unless it checks for that.
 * Times are 64-bit FILETIME counts, turned into FILETIME at each API call.
 */
#include "tests/win32/support/cache.h"

#include <gtest/gtest.h>
#include <lmcons.h>

#include "tests/win32/support/harness.h"

namespace wisket::wintest {

std::wstring LoginName() {
  wchar_t name[UNLEN + 1] = L"";
  DWORD size = ARRAYSIZE(name);
  return GetUserNameW(name, &size) ? name : L"";
}

bool InCache(const std::wstring& url) {
  DWORD size = 0;
  // No buffer is lent, so an existing entry normally answers that the buffer is too small; another
  // error counts as absent.
  if (GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size)) return true;
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

std::uint64_t UtcNow() {
  FILETIME t;
  GetSystemTimeAsFileTime(&t);
  return win32::FromFileTime(t);
}

// A commit over an existing entry replaces it, type included, so no delete is needed first.
void Commit(const std::wstring& url, DWORD type) {
  FILETIME zero{};
  ASSERT_TRUE(
      CommitUrlCacheEntryW(url.c_str(), nullptr, zero, zero, type, nullptr, 0, nullptr, nullptr))
      << "a URL of " << url.size() << " characters, error " << GetLastError();
}

void CommitWithFile(const std::wstring& url, const std::string& content) {
  wchar_t file[MAX_PATH] = L"";
  ASSERT_TRUE(CreateUrlCacheEntryW(url.c_str(), 0, L"ico", file, 0)) << GetLastError();
  ASSERT_TRUE(WriteBytes(file, content));
  FILETIME zero{};
  ASSERT_TRUE(CommitUrlCacheEntryW(url.c_str(), file, zero, zero, NORMAL_CACHE_ENTRY, nullptr, 0,
                                   nullptr, nullptr))
      << GetLastError();
}

void Commit(const std::wstring& url, DWORD type, std::uint64_t lastAccess, std::uint64_t expire) {
  // FILETIME counts units of 100 ns, so 20,000,000 are two seconds: 50,000,000 (5 s) is committed
  // as 40,000,000 (4 s).
  expire -= expire % 20000000ULL;
  ASSERT_TRUE(CommitUrlCacheEntryW(url.c_str(), nullptr, ToFileTime(expire), ToFileTime(0), type,
                                   nullptr, 0, nullptr, nullptr))
      << "a URL of " << url.size() << " characters, error " << GetLastError();
  // The commit takes no access time, so it is set on the entry afterwards.
  INTERNET_CACHE_ENTRY_INFOW info = {};
  info.dwStructSize = sizeof info;
  info.LastAccessTime = ToFileTime(lastAccess);
  ASSERT_TRUE(SetUrlCacheEntryInfoW(url.c_str(), &info, CACHE_ENTRY_ACCTIME_FC));
}

}  // namespace wisket::wintest
