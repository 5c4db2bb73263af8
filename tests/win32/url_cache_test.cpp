// The URL cache adapter against the real WinINet of the prefix the test runs in.
#include "platform/win32/url_cache.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"

namespace wisket::win32 {
namespace {

using wintest::ToFileTime;
using wintest::UtcNow;

// Checks Win32UrlCache against the WinINet cache of the user who runs the test: Seed writes
// entries with the raw API, and the adapter has to list, find and delete them. The fixture deletes
// every entry it finds before each test, which is what makes the exact counts below hold.
// Enumerate drives the order the adapter expects, FindFirst, then FindNext until it fails, then
// FindClose, and gathers the entries by URL. Times are FILETIME values, counted in units of 100
// ns.
constexpr std::uint64_t kSecond = 10000000ULL;

// Seeds one entry with the raw API; LastAccessTime 0 leaves the commit time.
void Seed(const std::wstring& url, DWORD type, std::uint64_t lastAccess, std::uint64_t expire,
          const std::string* content = nullptr) {
  // Stays empty without content; the commit then gets a null file name and the entry has no local
  // file.
  wchar_t file[MAX_PATH] = L"";
  if (content) {
    // This only reserves a file name in the cache. The bytes must be on disk before the commit
    // below turns the name into an entry.
    ASSERT_TRUE(CreateUrlCacheEntryW(url.c_str(), 0, L"txt", file, 0));
    HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, content->data(), static_cast<DWORD>(content->size()), &written, nullptr);
    CloseHandle(h);
  }
  ASSERT_TRUE(CommitUrlCacheEntryW(url.c_str(), content ? file : nullptr, ToFileTime(expire),
                                   ToFileTime(0), type, nullptr, 0, nullptr, nullptr))
      << "error " << GetLastError();
  if (lastAccess) {
    // The commit takes no access time, so it is set by a second call. The flag limits that call to
    // this one field, and the zeroes in the rest of info change nothing.
    INTERNET_CACHE_ENTRY_INFOW info = {};
    info.dwStructSize = sizeof info;
    info.LastAccessTime = ToFileTime(lastAccess);
    ASSERT_TRUE(SetUrlCacheEntryInfoW(url.c_str(), &info, CACHE_ENTRY_ACCTIME_FC));
  }
}

std::map<std::wstring, UrlCacheEntry> Enumerate(Win32UrlCache& cache, int* duplicates = nullptr) {
  std::map<std::wstring, UrlCacheEntry> all;
  UrlCacheEntry e;
  // One UrlCacheEntry is refilled on each step, so the map keeps copies. A URL met twice keeps its
  // first entry and only raises the caller's counter, which is never reset here.
  for (bool more = cache.FindFirst(e); more; more = cache.FindNext(e))
    if (!all.emplace(e.SourceUrl, e).second && duplicates) ++*duplicates;
  cache.FindClose();
  return all;
}

class UrlCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The walk is finished and closed before the first Delete, since the loop runs over the
    // returned map and not over the live enumeration.
    for (const auto& [url, entry] : Enumerate(cache)) cache.Delete(url);
    ASSERT_TRUE(Enumerate(cache).empty());
  }
  Win32UrlCache cache;
};

TEST_F(UrlCacheTest, AnEmptyCacheYieldsNothingAndClosesTheNullEnumeration) {
  UrlCacheEntry e;
  EXPECT_FALSE(cache.FindFirst(e));
  // No enumeration is open after the failed FindFirst, so FindNext must fail too, and FindClose
  // must be harmless even twice.
  EXPECT_FALSE(cache.FindNext(e));
  cache.FindClose();
  cache.FindClose();
  EXPECT_FALSE(cache.GetEntryInfo(L"http://nowhere.example/", e));
  EXPECT_FALSE(cache.Delete(L"http://nowhere.example/"));
}

TEST_F(UrlCacheTest, EnumeratesEveryKindWithItsTypeAndTimes) {
  // Rounds down to an even second, for example 50,000,000 units to 40,000,000. The expiry times
  // below stay on that two-second grid, while the access times are shifted by single units (+1,
  // -7, -11).
  const std::uint64_t now = UtcNow() / (2 * kSecond) * (2 * kSecond);
  const std::string content = "cached bytes";
  Seed(L"http://www.example.com/img/a.gif", NORMAL_CACHE_ENTRY, now - 3 * 86400 * kSecond + 1,
       now + 86400 * kSecond, &content);
  // Expired an hour ago, yet it must still be listed with its expiry unchanged.
  Seed(L"Cookie:me@example.com/", COOKIE_CACHE_ENTRY, now - 7, now - 3600 * kSecond);
  Seed(L"Visited: me@http://www.example.com/", URLHISTORY_CACHE_ENTRY, now - 11, 0);
  Seed(L"https://secure.example.com/", NORMAL_CACHE_ENTRY, 0, 0);

  const auto all = Enumerate(cache);
  ASSERT_EQ(all.size(), 4u);
  const UrlCacheEntry& normal = all.at(L"http://www.example.com/img/a.gif");
  EXPECT_EQ(normal.EntryType, NORMAL_CACHE_ENTRY);
  EXPECT_EQ(normal.LastAccessTime, now - 3 * 86400 * kSecond + 1);
  EXPECT_EQ(normal.ExpireTime, now + 86400 * kSecond);
  EXPECT_FALSE(normal.LocalFileName.empty());
  EXPECT_NE(GetFileAttributesW(normal.LocalFileName.c_str()), INVALID_FILE_ATTRIBUTES);
  const UrlCacheEntry& cookie = all.at(L"Cookie:me@example.com/");
  EXPECT_EQ(cookie.EntryType, static_cast<std::uint32_t>(COOKIE_CACHE_ENTRY));
  EXPECT_EQ(cookie.LastAccessTime, now - 7);
  EXPECT_EQ(cookie.ExpireTime, now - 3600 * kSecond);
  EXPECT_EQ(all.at(L"Visited: me@http://www.example.com/").EntryType,
            static_cast<std::uint32_t>(URLHISTORY_CACHE_ENTRY));
  EXPECT_TRUE(all.at(L"https://secure.example.com/").LocalFileName.empty());
}

TEST_F(UrlCacheTest, LooksUpAndDeletesOneUrl) {
  const std::string content = "x";
  Seed(L"http://a.example/keep", NORMAL_CACHE_ENTRY, 0, 0);
  Seed(L"http://a.example/go", NORMAL_CACHE_ENTRY, 0, 0, &content);
  UrlCacheEntry e;
  ASSERT_TRUE(cache.GetEntryInfo(L"http://a.example/go", e));
  EXPECT_EQ(e.SourceUrl, L"http://a.example/go");
  // Kept aside because e is handed to the adapter again before the file is looked for.
  const std::wstring file = e.LocalFileName;

  EXPECT_TRUE(cache.Delete(L"http://a.example/go"));
  EXPECT_FALSE(cache.GetEntryInfo(L"http://a.example/go", e));
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "its file went too";
  EXPECT_FALSE(cache.Delete(L"http://a.example/go"));
  EXPECT_TRUE(cache.GetEntryInfo(L"http://a.example/keep", e));
}

TEST_F(UrlCacheTest, LongAndNonAnsiUrlsSurviveTheWideCalls) {
  // 20 characters of prefix and 1500 of path make 1520, and the lookup by the full URL fails if
  // any of them is cut off.
  const std::wstring longUrl = L"http://long.example/" + std::wstring(1500, L'p');
  const std::wstring wide = L"http://nonansi.example/\u65e5\u672c/\u00e9";
  Seed(longUrl, NORMAL_CACHE_ENTRY, 0, 0);
  Seed(wide, NORMAL_CACHE_ENTRY, 0, 0);
  const auto all = Enumerate(cache);
  EXPECT_EQ(all.count(longUrl), 1u);
  EXPECT_EQ(all.count(wide), 1u);
  UrlCacheEntry e;
  EXPECT_TRUE(cache.GetEntryInfo(wide, e));
  EXPECT_TRUE(cache.Delete(wide));
}

// The floor tool's two-call form reads the very records the kept block does, a record larger
// than the block among them.
TEST_F(UrlCacheTest, TheTwoCallFormFetchesTheSameRecords) {
  const std::string content = "cached bytes";
  Seed(L"http://www.example.com/a.gif", NORMAL_CACHE_ENTRY, 5 * kSecond, 8 * kSecond, &content);
  Seed(L"Cookie:me@example.com/", COOKIE_CACHE_ENTRY, 7, 0);
  // This URL alone is 3020 characters, or 6040 bytes in UTF-16.
  Seed(L"http://long.example/" + std::wstring(3000, L'p'), NORMAL_CACHE_ENTRY, 0, 0);
  Win32UrlCache twoCalls(Win32UrlCache::Fetching::TwoCalls);
  const auto kept = Enumerate(cache);
  const auto sized = Enumerate(twoCalls);
  ASSERT_EQ(kept.size(), 3u);
  ASSERT_EQ(sized.size(), kept.size());
  for (const auto& [url, k] : kept) {
    SCOPED_TRACE(url.substr(0, 40));
    ASSERT_EQ(sized.count(url), 1u);
    const UrlCacheEntry& s = sized.at(url);
    EXPECT_EQ(s.EntryType, k.EntryType);
    EXPECT_EQ(s.LastAccessTime, k.LastAccessTime);
    EXPECT_EQ(s.ExpireTime, k.ExpireTime);
    EXPECT_EQ(s.LocalFileName, k.LocalFileName);
  }
  UrlCacheEntry e;
  EXPECT_TRUE(twoCalls.GetEntryInfo(L"http://www.example.com/a.gif", e));
  EXPECT_FALSE(twoCalls.GetEntryInfo(L"http://nowhere.example/", e));
}

TEST_F(UrlCacheTest, DeletingDuringTheEnumerationVisitsEveryEntryOnce) {
  // Spreads the entries over seven hosts; the path is the plain counter, so all 300 URLs differ: 7
  // gives h0.example/7 and 8 gives h1.example/8.
  for (int i = 0; i < 300; ++i)
    Seed(L"http://h" + std::to_wstring(i % 7) + L".example/" + std::to_wstring(i),
         NORMAL_CACHE_ENTRY, 0, 0);
  int seen = 0;
  UrlCacheEntry e;
  std::vector<std::wstring> urls;
  // Each entry is deleted while the enumeration still stands on it. A cursor that lost its place
  // would skip entries or return some again.
  for (bool more = cache.FindFirst(e); more; more = cache.FindNext(e)) {
    ++seen;
    urls.push_back(e.SourceUrl);
    EXPECT_TRUE(cache.Delete(e.SourceUrl));
  }
  cache.FindClose();
  // Sorting brings equal URLs together, so unique returns end() only when none repeats. With the
  // count of 300 this means one visit for each entry.
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(std::unique(urls.begin(), urls.end()), urls.end());
  EXPECT_EQ(seen, 300);
  EXPECT_TRUE(Enumerate(cache).empty());
}

TEST_F(UrlCacheTest, ASecondEnumerationStartsAfresh) {
  Seed(L"http://a.example/1", NORMAL_CACHE_ENTRY, 0, 0);
  Seed(L"http://a.example/2", NORMAL_CACHE_ENTRY, 0, 0);
  UrlCacheEntry e;
  ASSERT_TRUE(cache.FindFirst(e));
  ASSERT_TRUE(cache.FindFirst(e));  // the first enumeration is closed, not leaked
  // Counts the entry the second FindFirst returned. Had the second walk gone on from the first,
  // the total would not reach 2.
  int n = 1;
  while (cache.FindNext(e)) ++n;
  cache.FindClose();
  EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace wisket::win32
