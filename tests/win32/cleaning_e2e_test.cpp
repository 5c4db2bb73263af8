// A whole cleaning run through the real cleaner without favourites: a real URL cache seeded with
// normal, secure, ftp, history and cookie entries of chosen ages and expiry, one run of
// Wiskrun.exe per settings line, and exactly which entries are left afterwards.
#include <windows.h>
// After <windows.h>.
#include <gtest/gtest.h>
#include <lmcons.h>
#include <wininet.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

// One day in 100-nanosecond ticks: 86,400 seconds times 10,000,000. The times passed to Commit are
// built from it.
constexpr std::uint64_t kDay = 864000000000ULL;

// Ages and expiry are offsets in days from the moment a case starts, so the table holds no
// absolute times.
struct Seeded {
  const wchar_t* name;  // short name used in the expectations
  std::wstring url;
  DWORD type;
  int accessedDaysAgo;
  // Negative means already expired: -1 is a day ago.
  int expiresInDays;
};

// Ages of 40 and 1 days lie either side of the 30-day limit and both below 50. The cookies pair
// each age with each expiry state, so deletion by age and deletion by expiry leave different
// survivors.
std::vector<Seeded> Entries() {
  return {
      {L"normal-old", L"http://n.example/old.gif", NORMAL_CACHE_ENTRY, 40, 10},
      {L"normal-new", L"http://n.example/new.gif", NORMAL_CACHE_ENTRY, 1, 10},
      {L"secure", L"https://s.example/x.gif", NORMAL_CACHE_ENTRY, 1, 10},
      {L"ftp", L"ftp://f.example/x.txt", NORMAL_CACHE_ENTRY, 1, 10},
      {L"history-old", L"Visited: me@ftp://h.example/old", URLHISTORY_CACHE_ENTRY, 40, 10},
      {L"history-new", L"Visited: me@ftp://h.example/new", URLHISTORY_CACHE_ENTRY, 1, 10},
      {L"cookie-expired-old", L"Cookie:me@c.example/eo", COOKIE_CACHE_ENTRY, 40, -1},
      {L"cookie-live-old", L"Cookie:me@c.example/lo", COOKIE_CACHE_ENTRY, 40, 30},
      {L"cookie-expired-new", L"Cookie:me@c.example/en", COOKIE_CACHE_ENTRY, 1, -1},
      {L"cookie-live-new", L"Cookie:me@c.example/ln", COOKIE_CACHE_ENTRY, 1, 30},
  };
}

TEST(CleaningE2eTest, SurvivorsAreExactlyWhatTheSettingsKeep) {
  struct Case {
    // The first line is a sum of option bits, so 127 sets the lowest seven at once. The last line
    // is the cookie age limit: with option 64, raising it from 30 to 50 spares the 40-day-old
    // cookies.
    const char* settings;
    std::vector<std::wstring> survivors;
    const char* why;
  };
  const std::vector<std::wstring> allCookies = {L"cookie-expired-old", L"cookie-live-old",
                                                L"cookie-expired-new", L"cookie-live-new"};
  // The first list is taken by value, so appending changes a copy and allCookies can serve several
  // cases.
  auto with = [](std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {" 0 \r\n\r\n\r\n30\r\n30\r\n",
       with({L"secure", L"ftp", L"history-old", L"history-new"}, allCookies),
       "no option: only the normal http entries go"},
      {" 1 \r\n\r\n\r\n30\r\n30\r\n", with({L"secure", L"ftp"}, allCookies), "history too"},
      {" 2 \r\n\r\n\r\n30\r\n30\r\n",
       {L"secure", L"ftp", L"history-old", L"history-new", L"cookie-live-old", L"cookie-live-new"},
       "expired cookies"},
      {" 32 \r\n\r\n\r\n30\r\n30\r\n", with({L"history-old", L"history-new"}, allCookies),
       "old entries and entries of other kinds; history needs its own option"},
      {" 64 \r\n\r\n\r\n30\r\n30\r\n",
       {L"secure", L"ftp", L"history-old", L"history-new", L"cookie-expired-new",
        L"cookie-live-new"},
       "old cookies"},
      {" 64 \r\n\r\n\r\n30\r\n50\r\n",
       with({L"secure", L"ftp", L"history-old", L"history-new"}, allCookies),
       "no cookie is 50 days old"},
      {" 127 \r\n\r\n\r\n30\r\n30\r\n", {L"cookie-live-new"}, "everything on"},
  };
  const std::wstring fav = FavoritesFolder();
  ASSERT_FALSE(fav.empty());
  // Leftover shortcuts could protect entries, so the folder is emptied. It must exist again before
  // the run, because without it the cleaner shows a warning box and would wait there.
  RemoveTree(fav);
  ASSERT_TRUE(MakeFolders(fav));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::uint64_t now = UtcNow();
    // Every case seeds the full table again, since the run before it deleted some entries. For -1
    // day the negative product, added to the unsigned time, wraps round to one day before now.
    for (const Seeded& e : Entries())
      Commit(e.url, e.type, now - e.accessedDaysAgo * kDay,
             now + static_cast<std::int64_t>(e.expiresInDays) * static_cast<std::int64_t>(kDay));
    ProgramFolder folder(c.settings);
    ASSERT_TRUE(folder.ok());
    Process run = Process::Start(folder.Cleaner());
    ASSERT_TRUE(run.started());
    // An empty result and a nonzero exit code both differ from 0, and either ends the whole test
    // before the cache is inspected.
    ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
    for (const Seeded& e : Entries()) {
      // Compares text, not pointers, because the survivors are wide strings.
      const bool kept =
          std::find(c.survivors.begin(), c.survivors.end(), e.name) != c.survivors.end();
      EXPECT_EQ(InCache(e.url), kept) << std::string(e.url.begin(), e.url.end());
    }
  }
}

}  // namespace
}  // namespace wisket::wintest
