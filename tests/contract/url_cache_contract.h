/*
 * Holds a UrlCache to the behaviour its callers count on, whichever implementation stands behind
 * the subject. A test seeds entries through MakeCacheEntry, past the service under test, and then
 * reads them back by enumeration or by URL. The exact counts hold because every test gets a fresh
 * subject whose cache is empty at the start.
 */
#pragma once
// What the cleaner relies on from the URL cache, for the double and the real adapter alike.
#include <map>
#include <string>

#include "tests/contract/subject.h"

namespace wisket::contract {

class UrlCacheContract : public ContractTest {
 protected:
  // One enumeration, by URL; an entry seen twice counts in duplicates.
  std::map<std::wstring, UrlCacheEntry> Enumerate(int* duplicates = nullptr) {
    std::map<std::wstring, UrlCacheEntry> all;
    UrlCacheEntry e;
    // FindNext refills the same e, so each entry is copied into the map before the next step. The
    // loop ends at the first false from either call, and FindClose follows even when FindFirst
    // found nothing.
    for (bool more = S().Cache().FindFirst(e); more; more = S().Cache().FindNext(e))
      if (!all.emplace(e.SourceUrl, e).second && duplicates) ++*duplicates;
    S().Cache().FindClose();
    return all;
  }
};

// FILETIME ticks: a multiple of two seconds, as the cache keeps an expiry.
constexpr std::uint64_t kTwoSeconds = 20000000ULL;
constexpr std::uint64_t kDay = 43200 * kTwoSeconds;
constexpr std::uint64_t kSomeTime = 134422434000000000ULL;  // 20 December 2026, 12:30 UTC

// Here FindNext follows a FindFirst that found nothing, and FindClose comes twice. Both must be
// harmless, because Enumerate closes without asking whether anything was opened.
TEST_P(UrlCacheContract, AnEmptyCacheGivesNothingAndClosesTheEmptyEnumeration) {
  UrlCacheEntry e;
  EXPECT_FALSE(S().Cache().FindFirst(e));
  EXPECT_FALSE(S().Cache().FindNext(e));
  S().Cache().FindClose();
  S().Cache().FindClose();
  EXPECT_FALSE(S().Cache().GetEntryInfo(L"http://nowhere.example/", e));
  EXPECT_FALSE(S().Cache().Delete(L"http://nowhere.example/"));
}

// The last accesses lie 1, 5, 7 and 11 ticks off a round time, so a cache that rounds them fails.
// The expiries are 0 or whole multiples of two seconds, the precision that can be relied on.
TEST_P(UrlCacheContract, EnumeratesEveryKindOnceWithItsTypeAndTimes) {
  const struct Row {
    const wchar_t* url;
    std::uint32_t type;
    std::uint64_t lastAccess, expire;
  } rows[] = {
      {L"http://www.example.com/img/a.gif", kNormalCacheEntry, kSomeTime - 3 * kDay + 1,
       kSomeTime + kDay},
      {L"https://secure.example.com/", kNormalCacheEntry, kSomeTime - 5, 0},
      {L"Cookie:me@example.com/", kCookieCacheEntry, kSomeTime - 7, kSomeTime - kDay},
      {L"Visited: me@http://www.example.com/", kUrlHistoryCacheEntry, kSomeTime - 11, 0},
  };
  for (const Row& row : rows) S().MakeCacheEntry(row.url, row.type, row.lastAccess, row.expire);

  int duplicates = 0;
  const auto all = Enumerate(&duplicates);
  EXPECT_EQ(duplicates, 0);
  ASSERT_EQ(all.size(), std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(row.url)));
    auto it = all.find(row.url);
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->second.EntryType, row.type);
    EXPECT_EQ(it->second.LastAccessTime, row.lastAccess);
    EXPECT_EQ(it->second.ExpireTime, row.expire);
  }
}

// The URL ending in /a is the start of the one ending in /ab, so a lookup or deletion by prefix
// would hit the wrong entry or both.
TEST_P(UrlCacheContract, GetEntryInfoAndDeleteFindTheEntryByItsWholeUrl) {
  S().MakeCacheEntry(L"http://www.example.com/a", kNormalCacheEntry, kSomeTime, kSomeTime + kDay);
  S().MakeCacheEntry(L"http://www.example.com/ab", kNormalCacheEntry, kSomeTime, 0);

  UrlCacheEntry e;
  ASSERT_TRUE(S().Cache().GetEntryInfo(L"http://www.example.com/a", e));
  EXPECT_EQ(e.SourceUrl, L"http://www.example.com/a");
  EXPECT_EQ(e.EntryType, kNormalCacheEntry);
  EXPECT_EQ(e.ExpireTime, kSomeTime + kDay);
  EXPECT_FALSE(S().Cache().GetEntryInfo(L"http://www.example.com/", e)) << "no prefix match";

  EXPECT_TRUE(S().Cache().Delete(L"http://www.example.com/a"));
  EXPECT_FALSE(S().Cache().GetEntryInfo(L"http://www.example.com/a", e));
  EXPECT_FALSE(S().Cache().Delete(L"http://www.example.com/a")) << "gone already";
  const auto all = Enumerate();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all.begin()->first, L"http://www.example.com/ab");
}

// The first enumeration is given up after one of three entries. A position that survived FindClose
// would make the second one come up short.
TEST_P(UrlCacheContract, ANewEnumerationStartsAgainFromTheFirstEntry) {
  for (const wchar_t* url : {L"http://a.example/", L"http://b.example/", L"http://c.example/"})
    S().MakeCacheEntry(url, kNormalCacheEntry, kSomeTime, 0);
  UrlCacheEntry e;
  ASSERT_TRUE(S().Cache().FindFirst(e));
  S().Cache().FindClose();
  EXPECT_EQ(Enumerate().size(), 3u);
}

}  // namespace wisket::contract
