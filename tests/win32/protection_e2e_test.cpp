// What the real cleaner keeps of the real URL cache for ordinary favourites, cookies, time zones
// and settings files: favourites with a query, a fragment or capitals, cookies with an expiry to
// come, "keep 1 day" east and west of UTC, and a settings file without its day lines.
#include <windows.h>
// After <windows.h>.
#include <lmcons.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

constexpr std::uint64_t kHour = 36000000000ULL;
constexpr std::uint64_t kDay = 24 * kHour;

struct Expect {
  std::wstring url;
  DWORD type;
  std::uint64_t lastUsedHoursAgo;
  std::uint64_t expire;  // a UTC file time, or 0 for none
  bool kept;
  const char* why;
};

class ProtectionE2eTest : public ::testing::Test {
 protected:
  // Favourites from their URL values, then the entries committed with their times.
  void Seed(const std::vector<std::string>& favourites, const std::vector<Expect>& entries) {
    const std::wstring fav = FavoritesFolder();
    ASSERT_FALSE(fav.empty());
    RemoveTree(fav);
    ASSERT_TRUE(MakeFolders(fav));
    for (std::size_t i = 0; i < favourites.size(); ++i)
      ASSERT_TRUE(WriteBytes(fav + L"\\f" + std::to_wstring(i) + L".url",
                             "[InternetShortcut]\r\nURL=" + favourites[i] + "\r\n"));
    const std::uint64_t now = UtcNow();
    for (const Expect& e : entries)
      Commit(e.url, e.type, now - e.lastUsedHoursAgo * kHour, e.expire);
  }

  // One run of the cleaner with these settings, under the Unix time zone given (empty: the
  // test's own), then which entries are left.
  void RunAndCheck(const std::string& settings, const std::vector<Expect>& entries,
                   const wchar_t* timeZone = nullptr) {
    ProgramFolder folder(settings);
    ASSERT_TRUE(folder.ok());
    if (timeZone) {
      // A Wine process takes its time zone from its own Unix environment, which CreateProcess
      // does not set from the Windows one: the cleaner is started through a Unix shell.
      const std::optional<int> code =
          RunUnix(std::wstring(L"TZ=") + timeZone + L" '" + LoaderFor(folder.Cleaner()) + L"' '" +
                      folder.Cleaner() + L"'",
                  120000);
      ASSERT_EQ(code, std::optional<int>(0));
    } else {
      Process run = Process::Start(folder.Cleaner());
      ASSERT_TRUE(run.started());
      ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
    }
    for (const Expect& e : entries) {
      SCOPED_TRACE(e.why);
      EXPECT_EQ(InCache(e.url), e.kept) << std::string(e.url.begin(), e.url.end());
    }
  }
};

// The shipped settings: root links on, "ne", "homepage|members", 100 and 40 days.
const char kShipped[] = " 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n";

TEST_F(ProtectionE2eTest, QueryFragmentAndCapitalFavouritesKeepTheirSitesEntries) {
  const std::vector<Expect> entries = {
      {L"http://www.example.com/forum/images/logo.gif", NORMAL_CACHE_ENTRY, 1, 0, true,
       "under the folder of a favourite with a query"},
      {L"http://www.example.net/app/main.js", NORMAL_CACHE_ENTRY, 1, 0, true,
       "under the folder of a favourite with a fragment"},
      {L"http://www.example.org/news/a.gif", NORMAL_CACHE_ENTRY, 1, 0, true,
       "under a favourite written in capitals"},
      {L"http://www.other.example/x.gif", NORMAL_CACHE_ENTRY, 1, 0, false, "no favourite's"},
  };
  Seed({"http://www.example.com/forum/index.php?board=5", "http://www.example.net/app/#/inbox",
        "HTTP://WWW.Example.ORG/news/"},
       entries);
  RunAndCheck(kShipped, entries);
}

TEST_F(ProtectionE2eTest, ACookieWithAnExpiryToComeSurvivesDeletingExpiredCookies) {
  constexpr std::uint64_t k2039 = 138349728000000000ULL;  // 1 June 2039, UTC
  const std::vector<Expect> entries = {
      {L"Cookie:me@login.example/", COOKIE_CACHE_ENTRY, 1, k2039, true, "expires in 2039"},
      {L"Cookie:me@none.example/", COOKIE_CACHE_ENTRY, 1, 0, true, "no expiry recorded"},
      {L"Cookie:me@gone.example/", COOKIE_CACHE_ENTRY, 1, UtcNow() - kDay, false,
       "expired yesterday"},
  };
  Seed({}, entries);
  RunAndCheck(" 2 \r\n\r\n\r\n30\r\n30\r\n", entries);
}

TEST_F(ProtectionE2eTest, KeepOneDayKeepsADayInTheUsersTimeZone) {
  const std::vector<Expect> entries = {
      {L"http://a.example/recent.gif", NORMAL_CACHE_ENTRY, 20, 0, true, "used 20 hours ago"},
      {L"http://a.example/old.gif", NORMAL_CACHE_ENTRY, 36, 0, false, "used 36 hours ago"},
  };
  // POSIX zone strings name the offset west of UTC: JST-9 is nine hours east.
  for (const wchar_t* zone : {L"JST-9", L"EST5"}) {
    SCOPED_TRACE(std::string(zone, zone + wcslen(zone)));
    Seed({"http://a.example/"}, entries);
    RunAndCheck(" 32 \r\n\r\n\r\n1\r\n30\r\n", entries, zone);
  }
}

TEST_F(ProtectionE2eTest, ASettingsFileWithoutDayLinesKeepsWhatWasUsedAnHourAgo) {
  const std::vector<Expect> entries = {
      {L"http://a.example/hour.gif", NORMAL_CACHE_ENTRY, 1, 0, true, "used an hour ago"},
      {L"http://a.example/older.gif", NORMAL_CACHE_ENTRY, 200 * 24, 0, false,
       "unused for 200 days, more than the window's 180"},
  };
  Seed({"http://a.example/"}, entries);
  RunAndCheck(" 32 \r\nne\r\nhomepage|members\r\n", entries);
}

}  // namespace
}  // namespace wisket::wintest
