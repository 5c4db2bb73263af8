/*
 * Checks how one pass over the URL cache sorts its entries: normal and history entries into two
 * sorted lists, aged ones and other schemes into collections, cookies into a collection when they
 * are due for deletion. A test sets flags and day counts, adds entries to the memory cache, plans
 * faults where it needs them, calls Run once and reads the outcome from the run's state. The order
 * of adding matters, because the fate of an entry can depend on what arrived before it. Other
 * tests call the time functions directly, or watch the progress bar and the closing of the
 * enumeration.
 */
#include "engine/cache_survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include "doubles/run_fixture.h"

namespace wisket {
namespace {

// FILETIME ticks last 100 nanoseconds, so a minute is 60 * 10,000,000 = 600,000,000 ticks and a
// day is 1440 of those minutes.
constexpr std::uint64_t kMinute = 600000000ULL;
constexpr std::uint64_t kDay = 24 * 60 * kMinute;

// Gives the texts in list order, so a comparison with an expected vector also checks where the
// sorted list put each entry. Tags are left out; ToDelete looks at those.
std::vector<std::wstring> Texts(const WorkingList& list) {
  std::vector<std::wstring> out;
  out.reserve(static_cast<std::size_t>(list.Count()));
  for (std::int32_t i = 0; i < list.Count(); ++i) out.push_back(list.TextAt(i));
  return out;
}

std::vector<std::wstring> Texts(const UrlCollection& col) { return {col.begin(), col.end()}; }

// One survey's world: a cache, the run's state with its collections, a window.
struct Survey : testing::RunFixture {
  // The flags have to be in place before Run. The bar gets the range 0 to 3000 here because the
  // survey only moves the bar's value and expects a range to be there already.
  explicit Survey(std::uint8_t flags = 0) {
    config.Flags = flags;
    state.ProgressBar.Min(0);
    state.ProgressBar.Max(3000);
  }
  void Run() { SurveyCache(run); }
  // The clock's own reading as ticks, with no bias applied. It asks the memory clock and not the
  // fault wrapper, so a fault planned on s.faulty.clock does not reach it; the dereference relies
  // on that conversion succeeding.
  std::uint64_t LocalNow() { return *mp.clock.SystemTimeToFileTime(mp.clock.now); }

  // The one list or collection the survey filed its single entry into.
  std::string PlaceOfOnlyEntry() const {
    std::vector<std::string> places;
    if (state.lstCache.Count()) places.emplace_back("lstCache");
    if (state.lstVisit.Count()) places.emplace_back("lstVisit");
    if (state.colOther->Count()) places.emplace_back("colOther");
    if (state.colOldVisit->Count()) places.emplace_back("colOldVisit");
    // Cookies are named once per entry, while the other places are named once however much they
    // hold. A cookie that is both old and expired but was filed twice would therefore read
    // "colCookie+colCookie" and fail the comparison.
    for (int i = 0; i < state.colCookie->Count(); ++i) places.emplace_back("colCookie");
    if (places.empty()) return "none";
    std::string all = places[0];
    for (std::size_t i = 1; i < places.size(); ++i) all += "+" + places[i];
    return all;
  }
};

TEST(CacheSurveyTest, DispatchTriesTypeCodesFirstThenTheUrlTextInOrder) {
  struct Case {
    const wchar_t* url;
    std::uint32_t type;
    const char* place;
    const char* why;
  };
  const Case cases[] = {
      {L"http://a.example/x", 0x100000, "colCookie", "the cookie code wins over the text"},
      {L"Cookie:me@a.example/", 0x200000, "lstVisit", "the history code wins over the text"},
      {L"Cookie:me@a.example/", 0x100001, "colCookie", "further bits: filed by \"Cookie:\""},
      {L"Visited: me@http://a.example/", 0x200001, "lstCache",
       "not exactly the history code: \"http://\" is tested before \"Visited: \""},
      {L"Visited: me@ftp://a.example/", 0x200001, "lstVisit", "\"Visited: \" without http"},
      {L"Visited:me@ftp://a.example/", 0x1, "colOther", "\"Visited: \" needs its blank"},
      {L"view:http://a.example/", 0x1, "lstCache", "\"http://\" anywhere in the text"},
      {L"https://a.example/", 0x1, "colOther", "the secure scheme has no \"http://\""},
      {L"ftp://a.example/f.txt", 0x1, "colOther", "another scheme"},
      {L"HTTP://a.example/", 0x1, "colOther", "the tests are case-sensitive"},
      {L"xcookie:me@a.example/", 0x1, "colOther", "\"Cookie:\" is case-sensitive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // An expiry long past, so every cookie is filed. (ExpireTime 0 is no expiry at all.)
    Survey s(DeleteExpiredCookies);
    // A last access of 1 is as old as can be, but DeleteOldCaches is off, so age sends nothing to
    // colOther or colOldVisit here. An entry that lands in colOther got there by its text alone.
    s.mp.cache.Add(c.url, c.type, /*lastAccess=*/1, /*expire=*/1);
    s.Run();
    EXPECT_EQ(s.PlaceOfOnlyEntry(), c.place);
  }
}

TEST(CacheSurveyTest, AgeAndExpiryUseStrictComparisons) {
  // The rows are built from this probe's clock, while each row runs in a fresh Survey. That works
  // because a new fixture starts at the same clock time; the cutoff checks in the loop would show
  // a difference.
  Survey probe;
  const std::uint64_t cacheCut = DaysAgoFileTime(probe.mp.clock, 3);
  const std::uint64_t cookieCut = DaysAgoFileTime(probe.mp.clock, 10);
  const std::uint64_t now = probe.LocalNow();  // bias 0: UTC equals local
  struct Case {
    std::uint8_t flags;
    const wchar_t* url;
    std::uint32_t type;
    std::uint64_t lastAccess, expire;
    const char* place;
    const char* why;
  };
  // The rows sit one tick to either side of a limit. Last use at cacheCut - 1 is old and at
  // cacheCut is not; an expiry of now - 1 has passed and one of now has not. Changing a comparison
  // from "less than" to "less or equal" breaks the rows that lie exactly on the limit.
  const Case cases[] = {
      {DeleteOldCaches, L"http://n/1", 1, cacheCut - 1, 0, "colOther", "used before the cutoff"},
      {DeleteOldCaches, L"http://n/2", 1, cacheCut, 0, "lstCache", "used at the cutoff: not old"},
      {0, L"http://n/3", 1, cacheCut - 1, 0, "lstCache", "old, but old entries are kept"},
      {DeleteOldCaches, L"Visited: me@ftp://h/1", kUrlHistoryCacheEntry, cacheCut - 1, 0,
       "colOldVisit", "history uses the cache age"},
      {DeleteOldCaches, L"Visited: me@ftp://h/2", kUrlHistoryCacheEntry, cacheCut, 0, "lstVisit",
       "history at the cutoff"},
      {DeleteOldCookies | DeleteExpiredCookies, L"Cookie:me@c/1", kCookieCacheEntry, cookieCut - 1,
       now - 1, "colCookie", "old and expired: filed once"},
      {DeleteExpiredCookies, L"Cookie:me@c/2", kCookieCacheEntry, now, now - 1, "colCookie",
       "expired"},
      {DeleteExpiredCookies, L"Cookie:me@c/3", kCookieCacheEntry, now, now, "none",
       "expiring now: not expired"},
      {DeleteOldCookies, L"Cookie:me@c/4", kCookieCacheEntry, cookieCut - 1, now + kDay,
       "colCookie", "old"},
      {DeleteOldCookies, L"Cookie:me@c/5", kCookieCacheEntry, cookieCut, 0, "none",
       "at the cookie cutoff, expiry not asked"},
      {DeleteOldCaches, L"Cookie:me@c/6", kCookieCacheEntry, 0, 0, "none",
       "the cache age does not apply to cookies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Survey s(c.flags);
    // The two day counts differ so that mixing them up shows: a cookie measured by the cache's 3
    // days, or a page by the cookies' 10, would be filed wrongly. They must equal the counts given
    // to the probe above.
    s.config.CacheDays = 3;
    s.config.CookieDays = 10;
    s.mp.cache.Add(c.url, c.type, c.lastAccess, c.expire);
    s.Run();
    EXPECT_EQ(s.state.CacheCutoff, cacheCut);
    EXPECT_EQ(s.state.CookieCutoff, cookieCut);
    EXPECT_EQ(s.PlaceOfOnlyEntry(), c.place);
  }
}

// The cache lists a cookie it recorded no expiry for with ExpireTime 0 (under Wine every
// cookie, a login's that expires in 2039 as well): that is no expiry, not one long past.
TEST(CacheSurveyTest, ACookieWithoutAnExpiryIsNotExpired) {
  Survey probe;
  const std::uint64_t now = probe.LocalNow();
  // One tick past the ten-day cutoff, so old by the smallest margin. The other rows use now as the
  // last access, which leaves expiry as the only possible reason to file them.
  const std::uint64_t old = DaysAgoFileTime(probe.mp.clock, 10) - 1;
  struct Case {
    std::uint8_t flags;
    std::uint64_t lastAccess, expire;
    const char* place;
    const char* why;
  };
  // The first two rows differ by a single tick of expiry, 0 against 1. Without the special case
  // for 0, both would lie before now and both cookies would be filed. The last row shows that a
  // missing expiry does not shield a cookie from the age test.
  const Case cases[] = {
      {DeleteExpiredCookies, now, 0, "none", "no expiry recorded: kept"},
      {DeleteExpiredCookies, now, 1, "colCookie", "an expiry long past: expired"},
      {DeleteExpiredCookies, now, now + kDay, "none", "an expiry to come: kept"},
      {DeleteExpiredCookies | DeleteOldCookies, old, 0, "colCookie",
       "no expiry, but unused for longer than the cookie days: old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Survey s(c.flags);
    s.config.CookieDays = 10;
    s.mp.cache.Add(L"Cookie:me@login.example/", kCookieCacheEntry, c.lastAccess, c.expire);
    s.Run();
    EXPECT_EQ(s.PlaceOfOnlyEntry(), c.place);
  }
}

// The entries' times are UTC; the cutoff is the local time the days back, converted by the
// zone's rule for that date, or the plain reading when that is earlier, so nothing is deleted
// before its days have passed in the user's own time.
TEST(CacheSurveyTest, CutoffsAreConvertedToUtcTakingTheEarlier) {
  constexpr std::uint64_t kHour = 60 * kMinute;
  struct Case {
    int biasMinutes;
    std::function<int(const SystemTime&)> biasOn;
    std::int16_t days;
    std::int64_t shift;  // the cutoff minus the plain local reading
    const char* why;
  };
  // Builds a rule that depends on the date being converted: April to October get the first bias,
  // the other months the second. The inner lambda captures by value because it lives on in the
  // clock after this call has returned.
  auto summer = [](int inSummer, int otherwise) {
    return
        [=](const SystemTime& t) { return t.Month >= 4 && t.Month <= 10 ? inSummer : otherwise; };
  };
  // The bias here is local time minus UTC, positive in the east. With 540 minutes the converted
  // cutoff lies 9 hours before the plain reading and is taken. With -300 it would lie 5 hours
  // after, so the plain reading stays and the shift is 0. In the last row the cutoff's own bias of
  // 60 gives one hour; today's 120 would give two.
  const Case cases[] = {
      {9 * 60, nullptr, 1, -9 * static_cast<std::int64_t>(kHour),
       "east of UTC the plain reading is nine hours late"},
      {-5 * 60, nullptr, 1, 0, "west of UTC the plain reading is the earlier"},
      {0, nullptr, 0, 0, "UTC: both agree"},
      {0, summer(60, 0), 180, -static_cast<std::int64_t>(kHour),
       "180 days back lies in summer time: its own bias, not today's"},
      {120, summer(60, 120), 180, -static_cast<std::int64_t>(kHour),
       "today in the southern summer, the cutoff in its winter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Survey s;
    s.mp.clock.biasMinutes = c.biasMinutes;
    s.mp.clock.biasOn = c.biasOn;
    s.config.CacheDays = c.days;
    s.config.CookieDays = c.days;
    s.Run();
    const std::uint64_t plain = DaysAgoFileTime(s.mp.clock, c.days);
    // Both times are unsigned, so a cutoff before the plain reading wraps round in the
    // subtraction. The cast turns it back into a negative number: nine hours earlier reads as
    // -324,000,000,000.
    EXPECT_EQ(static_cast<std::int64_t>(s.state.CacheCutoff - plain), c.shift);
    EXPECT_EQ(s.state.CookieCutoff, s.state.CacheCutoff);
    // NowTime is converted with today's bias and does not take the earlier of two readings as the
    // cutoffs do. For a bias of -300 the product is negative, and the unsigned arithmetic still
    // comes out five hours after local time.
    EXPECT_EQ(s.state.NowTime, s.LocalNow() - static_cast<std::int64_t>(c.biasMinutes) * kMinute);
  }
}

// At nine hours east the plain local reading of one day back is only 15 hours ago in UTC, so
// without the conversion the entries used 20 and 23 hours ago would count as old. At five hours
// west the plain reading is kept and lies 29 hours back, so an entry may live some hours longer
// than a day. The 36 hours lie beyond the cutoff in all three zones.
TEST(CacheSurveyTest, KeepOneDayKeepsWhatWasUsedWithinADayInAnyTimeZone) {
  constexpr std::uint64_t kHour = 60 * kMinute;
  for (int bias : {9 * 60, -5 * 60, 0}) {
    SCOPED_TRACE(bias);
    for (std::uint64_t hoursAgo : {20u, 23u, 36u}) {
      Survey s(DeleteOldCaches);
      s.mp.clock.biasMinutes = bias;
      s.config.CacheDays = 1;
      const std::uint64_t utcNow = NowFileTime(s.mp.clock);
      // Entry times are UTC, so the age is taken from the converted clock. Taking it from LocalNow
      // would shift every entry by the bias and hide the error this test looks for.
      s.mp.cache.Add(L"http://a.example/x", kNormalCacheEntry, utcNow - hoursAgo * kHour);
      s.Run();
      EXPECT_EQ(s.PlaceOfOnlyEntry(), hoursAgo < 24 ? "lstCache" : "colOther") << hoursAgo;
    }
  }
}

TEST(DaysAgoFileTimeTest, MovesTheCivilDateKeepingHourAndMinute) {
  struct Case {
    SystemTime now;
    std::int16_t days = 0;
    SystemTime expected;
    const char* why = nullptr;
  };
  // Seconds and milliseconds are dropped, so 12:30:15.250 becomes 12:30:00.000 even for zero days.
  // Day 20 less 20 days is 30 November, and 12 days forward is 1 January of the next year. The
  // last two rows are the ends of the 16-bit range; -32768 has no positive counterpart in 16 bits,
  // so the count has to be widened before its sign is changed.
  const Case cases[] = {
      {{2026, 12, 0, 20, 12, 30, 15, 250}, 3, {2026, 12, 0, 17, 12, 30, 0, 0}, "same month"},
      {{2026, 12, 0, 20, 12, 30, 15, 250}, 20, {2026, 11, 0, 30, 12, 30, 0, 0}, "month back"},
      {{2026, 12, 0, 20, 23, 59, 59, 999}, 0, {2026, 12, 0, 20, 23, 59, 0, 0}, "zero days"},
      {{2026, 12, 0, 20, 0, 0, 0, 0}, -12, {2027, 1, 0, 1, 0, 0, 0, 0}, "negative: forward"},
      {{2024, 3, 0, 1, 6, 5, 4, 3}, 1, {2024, 2, 0, 29, 6, 5, 0, 0}, "leap day"},
      {{2023, 3, 0, 1, 6, 5, 4, 3}, 1, {2023, 2, 0, 28, 6, 5, 0, 0}, "no leap day"},
      {{2026, 1, 0, 5, 8, 0, 0, 0}, 32767, {1936, 4, 0, 20, 8, 0, 0, 0}, "largest count"},
      {{2026, 1, 0, 5, 8, 0, 0, 0}, -32768, {2115, 9, 0, 24, 8, 0, 0, 0}, "smallest count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::MemoryClock clock;
    clock.now = c.now;
    clock.biasMinutes = 300;  // never applied to the cutoffs
    // The expected date goes through the same clock, so the comparison is about the calendar step
    // alone. The bias of 300 minutes must not show: DaysAgoFileTime answers in local time, and
    // CutoffFileTime does the conversion.
    EXPECT_EQ(DaysAgoFileTime(clock, c.days), *clock.SystemTimeToFileTime(c.expected));
  }
}

// Each FailOnce spoils one call and is then spent. A clock that cannot be read gives 0, which the
// strict comparisons treat as "nothing is old". A failed conversion to UTC gives the local reading
// instead. Now and the cutoffs convert through different clock calls, so they need separate
// faults.
TEST(ReferenceTimeTest, FailedConversionsFallBack) {
  testing::MemoryClock clock;
  clock.biasMinutes = 60;
  const std::uint64_t local = *clock.SystemTimeToFileTime(clock.now);
  EXPECT_EQ(NowFileTime(clock), local - 60 * kMinute);
  clock.faults.FailOnce("LocalFileTimeToFileTime");
  EXPECT_EQ(NowFileTime(clock), local) << "unconverted local time";
  clock.faults.FailOnce("SystemTimeToFileTime");
  EXPECT_EQ(NowFileTime(clock), 0u);
  clock.faults.FailOnce("SystemTimeToFileTime");
  EXPECT_EQ(DaysAgoFileTime(clock, 3), 0u);
  clock.faults.FailOnce("SystemTimeToFileTime");
  EXPECT_EQ(CutoffFileTime(clock, 3), 0u) << "no reading, no cutoff: nothing is old";
  clock.faults.FailOnce("LocalTimeToUtc");
  EXPECT_EQ(CutoffFileTime(clock, 3), DaysAgoFileTime(clock, 3)) << "the plain reading";
  // The fault above has been used up, so this second call converts again. With a bias of 60 the
  // UTC reading is an hour earlier than the plain one and therefore wins.
  EXPECT_EQ(CutoffFileTime(clock, 3), DaysAgoFileTime(clock, 3) - 60 * kMinute);
}

// With all three delete options on, both entries have a last access of 0 and meet cutoffs of 0.
// Since 0 is not less than 0 they are not old, and no unsigned time could be less. The page stays
// in lstCache and the cookie is not filed.
TEST(CacheSurveyTest, ZeroReferenceTimesMakeNothingOldOrExpired) {
  Survey s(DeleteOldCaches | DeleteOldCookies | DeleteExpiredCookies);
  s.faulty.clock.faults.FailFrom("SystemTimeToFileTime");
  s.mp.cache.Add(L"http://a/", 1, 0, 0);
  s.mp.cache.Add(L"Cookie:me@a/", kCookieCacheEntry, 0, 0);
  s.Run();
  EXPECT_EQ(Texts(s.state.lstCache), std::vector<std::wstring>{L"http://a/"});
  EXPECT_EQ(s.state.colOther->Count(), 0);
  EXPECT_EQ(s.state.colCookie->Count(), 0);
}

// The new entry lands at index 1, directly after the marker, and contains its whole text. The
// neighbour rule takes it out of the list again, so the deletion pass does not meet it; the marker
// keeps its tag.
TEST(CacheSurveyTest, NeighbourRuleProtectsWhatSortsDirectlyUnderAMarker) {
  Survey s;
  s.state.lstCache.Insert(L"http://www.example.com");
  s.state.lstCache.SetTag(0, 1);
  s.mp.cache.Add(L"http://www.example.com/img/a.gif", 1);
  s.Run();
  EXPECT_EQ(Texts(s.state.lstCache), std::vector<std::wstring>{L"http://www.example.com"});
  EXPECT_EQ(s.state.lstCache.TagAt(0), 1);
}

// What the deletion pass would delete: the list's entries of tag 0.
std::vector<std::wstring> ToDelete(const WorkingList& list) {
  std::vector<std::wstring> out;
  // ForEach walks the list in its sorted order, so expected results must be written in that order
  // and not in the order of arrival.
  list.ForEach([&](std::int32_t, const std::wstring& text, std::int32_t tag) {
    if (tag == 0) out.push_back(text);
  });
  return out;
}

TEST(CacheSurveyTest, AnEntryUnderAProtectedOneIsSparedWhateverSortsBetween) {
  Survey s;
  s.state.lstCache.Insert(L"http://a.example");
  s.state.lstCache.Insert(L"http://a.example/b");
  s.state.lstCache.SetTag(0, 1);
  s.state.lstCache.SetTag(1, 1);
  s.mp.cache.Add(L"http://a.example/x", 1);
  s.Run();
  ASSERT_EQ(s.state.lstCache.Count(), 3) << "kept in place, so later neighbours see it";
  EXPECT_EQ(s.state.lstCache.TextAt(2), L"http://a.example/x");
  EXPECT_EQ(s.state.lstCache.TagAt(2), 1);
}

// A favourite's entries stay whatever else the cache holds and in whatever order it yields
// them; only the entries that are not under the favourite (case and hyphen count) are deleted.
TEST(CacheSurveyTest, EntriesUnderAFavouriteStayInEveryArrivalOrder) {
  struct Case {
    const wchar_t* marker;
    std::vector<std::wstring> arrivals;  // in sorted order
    std::vector<std::wstring> deleted;
    const char* why;
  };
  const Case cases[] = {
      {L"http://news.example/news",
       {L"http://news.example/News/logo.gif", L"http://news.example/news/photo.jpg",
        L"http://news.example/news/z/a.css"},
       {L"http://news.example/News/logo.gif"},
       "a capitalised path sorts between the marker and the entries under it"},
      {L"http://www.mybank.example",
       {L"http://www.mybank.example/a.gif", L"http://www.my-bank.example/b.gif",
        L"http://www.mybank.example/c.js"},
       {L"http://www.my-bank.example/b.gif"},
       "a hyphenated sister host weighs less in word sort and lands among the entries"},
      {L"Visited: me@http://news.example/news",
       {L"Visited: me@http://news.example/News/a.html", L"Visited: me@http://news.example/news/b"},
       {L"Visited: me@http://news.example/News/a.html"},
       "the history list alike"},
  };
  for (const Case& c : cases) {
    // next_permutation visits all orders only when it starts from the sorted one, hence the
    // indices 0, 1, 2 and so on. Three arrivals make 6 runs, two make 2. The trace ends with the
    // order, such as "2 0 1", to tell which run failed.
    std::vector<std::size_t> order(c.arrivals.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    do {
      std::string trace = c.why;
      for (std::size_t i : order) trace += " " + std::to_string(i);
      SCOPED_TRACE(trace);
      Survey s;
      // The marker's first letter picks both the list that is prepared and the type code the
      // arrivals get. The two must agree, or the entries would never meet their marker.
      const bool history = c.marker[0] == L'V';
      WorkingList& list = history ? s.state.lstVisit : s.state.lstCache;
      list.SetTag(list.Insert(c.marker), 1);
      for (std::size_t i : order)
        s.mp.cache.Add(c.arrivals[i], history ? kUrlHistoryCacheEntry : kNormalCacheEntry);
      s.Run();
      EXPECT_EQ(ToDelete(list), c.deleted);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// Which entries hold a protected text, whatever the set of texts looks like. Each entry arrives
// after a capitalised twin, which sorts as its equal and so directly before it, holds no
// protected text and is not contained in it: only the containment can spare the entry.
TEST(CacheSurveyTest, AnyProtectedTextAnywhereInTheEntrySparesIt) {
  struct Case {
    std::vector<std::wstring> markers;
    std::wstring entry;
    bool spared;
    const char* why;
  } cases[] = {
      {{L"http://a.example/news"}, L"http://a.example/news/x", true, "at the start"},
      {{L"http://a.example/news"},
       L"http://r.example/?u=http://a.example/news/x",
       true,
       "later in the text"},
      {{L"http://a.example/news"}, L"http://a.example/new", false, "a shorter text"},
      {{L"http://a.example/news"}, L"http://a.example/News/x", false, "case counts"},
      {{L"http://a.example", L"http://a.example/news/deep"},
       L"http://a.example.org/",
       true,
       "the shorter of two texts, one the start of the other"},
      {{L"http://b.example/q", L"http://b.example/r", L"http://b.example/s"},
       L"http://b.example/r/1",
       true,
       "among texts that differ late"},
      {{L"http://b.example/q", L"http://b.example/s"},
       L"http://b.example/r/1",
       false,
       "between two texts"},
      {{L"http://www.site1.example.com", L"http://www.site12.example.com", L"http://x"},
       L"http://www.site12.example.com/a",
       true,
       "texts of different lengths"},
      {{L"http://", L"http://z.example"},
       L"ftp://h/http://",
       false,
       "an empty link's marker, the bare prefix every entry holds, is no text to look for"},
      {{L"http://a", L"http://z.example"}, L"ftp://h/http://a", true, "a one-character link"},
      {{L"x.example", L"http://y.example"}, L"http://q/x.example/", true, "texts sharing nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Survey s;
    for (const std::wstring& m : c.markers) s.state.lstCache.SetTag(s.state.lstCache.Insert(m), 1);
    std::wstring twin = c.entry;
    for (wchar_t& ch : twin) ch = static_cast<wchar_t>(std::towupper(ch));
    for (std::size_t at; (at = twin.find(L"HTTP://")) != std::wstring::npos;)
      twin.replace(at, 7, L"http://");  // still filed as a normal entry
    s.mp.cache.Add(twin, 1);
    s.mp.cache.Add(c.entry, 1);
    s.Run();
    const std::vector<std::wstring> deleted = ToDelete(s.state.lstCache);
    // The count shows that the neighbour rule removed neither entry. Without this check, an entry
    // missing from the list would look the same below as one spared by its tag.
    ASSERT_EQ(s.state.lstCache.Count(), static_cast<std::int32_t>(c.markers.size()) + 2)
        << "both arrive in the list, the entry directly after its twin";
    EXPECT_EQ(std::find(deleted.begin(), deleted.end(), c.entry) == deleted.end(), c.spared);
  }
}

// Sparing an entry must not take it out of the list: the neighbour rule would then compare a
// later entry with another predecessor and could delete what it spared before. Here Q holds the
// marker's text and is spared; P sorts after Q and contains R; X contains P and arrives last.
// A favourite whose address is just "http://" (or "http:///") has an empty link: its marker
// is the bare prefix that every entry of the list holds, so it would keep the whole cache. It
// protects only the entries that arrive directly after it, as it always did.
TEST(CacheSurveyTest, AnEmptyLinksMarkerSparesOnlyItsDirectNeighbours) {
  struct Case {
    std::vector<std::wstring> markers;
    std::vector<std::wstring> arrivals;
    std::vector<std::wstring> deleted;
    const char* why;
  };
  const Case cases[] = {
      {{L"http://", L"http://m.example"},
       {L"http://a.example/1", L"http://n.example/2", L"http://m.example/3"},
       {L"http://n.example/2"},
       "a.example lands after the empty marker; n.example after another favourite it does not "
       "lie under"},
      {{L"Visited: me@http://", L"Visited: me@http://m.example"},
       {L"Visited: me@http://a.example/1", L"Visited: me@http://n.example/2"},
       {L"Visited: me@http://n.example/2"},
       "the history list alike"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Survey s;
    // The history markers carry "me@" between "Visited: " and the link, so the state gets the same
    // login prefix.
    s.state.LoginPrefix = L"me@";
    const bool history = c.markers[0][0] == L'V';
    WorkingList& list = history ? s.state.lstVisit : s.state.lstCache;
    for (const std::wstring& marker : c.markers) list.SetTag(list.Insert(marker), 1);
    for (const std::wstring& url : c.arrivals)
      s.mp.cache.Add(url, history ? kUrlHistoryCacheEntry : kNormalCacheEntry);
    s.Run();
    EXPECT_EQ(ToDelete(list), c.deleted);
  }
}

TEST(CacheSurveyTest, WhatTheNeighbourRuleSparedStaysSpared) {
  Survey s;
  s.state.lstCache.SetTag(s.state.lstCache.Insert(L"http://x/N"), 1);
  const std::wstring r = L"http://b", q = L"http://c/http://x/N", p = L"http://d/?http://b",
                     later = L"http://c/zzz", x = L"http://d/?http://b/more";
  for (const std::wstring& url : {r, q, p, later, x}) s.mp.cache.Add(url, 1);
  s.Run();
  EXPECT_EQ(ToDelete(s.state.lstCache), (std::vector<std::wstring>{r, later, p}))
      << "Q is spared as before only by its text; X still by its neighbour P";
}

// No marker is set, so this shows that the rule ignores tags: any predecessor whose text the new
// entry contains removes it. It looks backwards only and is applied to the arriving entry alone.
// When the shorter address arrives second it takes position 0, and the longer one already behind
// it is not tested again.
TEST(CacheSurveyTest, NeighbourRuleDependsOnArrivalOrder) {
  struct Case {
    std::vector<const wchar_t*> arrivals;
    std::vector<std::wstring> kept;
    const char* why;
  };
  const Case cases[] = {
      {{L"http://a.example/x", L"http://a.example"},
       {L"http://a.example", L"http://a.example/x"},
       "position 0 is never removed, and only the entry before is compared"},
      {{L"http://a.example", L"http://a.example/x"},
       {L"http://a.example"},
       "contains its predecessor"},
      {{L"http://a.example/", L"http://a.example/"}, {L"http://a.example/"}, "an exact duplicate"},
      {{L"http://A.example/", L"http://a.example/"},
       {L"http://A.example/", L"http://a.example/"},
       "a case variant lands after its equal; the substring test is case-sensitive"},
      {{L"http://b.example/", L"http://a.example/"},
       {L"http://a.example/", L"http://b.example/"},
       "unrelated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Survey s;
    for (const wchar_t* url : c.arrivals) s.mp.cache.Add(url, 1);
    s.Run();
    EXPECT_EQ(Texts(s.state.lstCache), c.kept);
  }
}

// The second page lands directly after the first site's text but does not contain it, so it stays.
// Both are ftp pages with the exact history code, so lstCache must remain empty.
TEST(CacheSurveyTest, HistoryEntriesMeetTheNeighbourRuleInTheirOwnList) {
  Survey s;
  s.state.lstVisit.Insert(L"Visited: me@ftp://a.example");
  s.mp.cache.Add(L"Visited: me@ftp://a.example/p", kUrlHistoryCacheEntry);
  s.mp.cache.Add(L"Visited: me@ftp://b.example/p", kUrlHistoryCacheEntry);
  s.Run();
  EXPECT_EQ(Texts(s.state.lstVisit), (std::vector<std::wstring>{L"Visited: me@ftp://a.example",
                                                                L"Visited: me@ftp://b.example/p"}));
  EXPECT_EQ(s.state.lstCache.Count(), 0);
}

TEST(CacheSurveyTest, ProgressStepsAfterEveryEighthEntry) {
  for (int entries : {0, 7, 8, 15, 16}) {
    SCOPED_TRACE(entries);
    Survey s;
    for (int i = 0; i < entries; ++i) s.mp.cache.Add(L"ftp://e/" + std::to_wstring(i), 1);
    s.Run();
    // The integer division gives whole groups of eight: 7 entries leave the bar at 0, 8 and 15 at
    // 8, and 16 at 16. A remainder at the end does not move it.
    EXPECT_EQ(s.state.ProgressBar.Value(), 8 * (entries / 8));
    EXPECT_EQ(s.state.ProgressBar.MaxValue(), 3000) << "the survey keeps the run's range";
    EXPECT_EQ(s.mp.cache.closes, 1);
  }
}

TEST(CacheSurveyTest, AFailedFetchEndsTheSurveyNormally) {
  Survey s;
  for (int i = 0; i < 5; ++i) s.mp.cache.Add(L"ftp://e/" + std::to_wstring(i), 1);
  // The second FindNext call fails. FindFirst delivered e/0 and the first FindNext e/1, so two of
  // the five entries are filed before the survey stops.
  s.faulty.cache.faults.FailOnce("FindNext", 2);
  s.Run();
  EXPECT_EQ(Texts(*s.state.colOther), (std::vector<std::wstring>{L"ftp://e/0", L"ftp://e/1"}));
  EXPECT_EQ(s.mp.cache.closes, 1);
  EXPECT_TRUE(s.mp.cache.deletes.empty()) << "the survey deletes nothing";
}

// A failing FindFirst and an empty cache take the same way out: FindNext must not be called after
// the failure, and the close still happens exactly once.
TEST(CacheSurveyTest, NoFirstEntryFilesNothingAndStillCloses) {
  Survey failing;
  failing.mp.cache.Add(L"ftp://e/0", 1);
  failing.faulty.cache.faults.FailOnce("FindFirst");
  failing.Run();
  EXPECT_EQ(failing.state.colOther->Count(), 0);
  EXPECT_EQ(failing.faulty.cache.faults.Calls("FindNext"), 0);
  EXPECT_EQ(failing.mp.cache.closes, 1);

  Survey empty;
  empty.Run();
  EXPECT_EQ(empty.mp.cache.closes, 1);
}

}  // namespace
}  // namespace wisket
