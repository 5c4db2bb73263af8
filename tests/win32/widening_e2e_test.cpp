// Root-link widening through the real cleaner: a root favourite, a real URL cache with entries
// of its own server, of other servers of its domain and of elsewhere, one run of Wiskrun.exe
// with the root-link option on or off, and what the cache holds afterwards.
#include <windows.h>
// After <windows.h>.
#include <lmcons.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

struct Expectation {
  std::wstring url;
  DWORD type;
  bool keptWithRootLinks;
  bool keptWithout;
};

class WideningE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring login = LoginName();
    ASSERT_FALSE(login.empty());
    const std::wstring visited = L"Visited: " + login + L"@http://";
    entries = {
        {L"http://www.example.com/img/a.gif", NORMAL_CACHE_ENTRY, true, true},
        {L"http://images.example.com/b.gif", NORMAL_CACHE_ENTRY, true, false},
        {L"http://members.example.com/m.gif", NORMAL_CACHE_ENTRY, false, false},  // exception
        {L"http://other.example.net/c.gif", NORMAL_CACHE_ENTRY, false, false},
        {visited + L"www.example.com/index.html", URLHISTORY_CACHE_ENTRY, true, true},
        {visited + L"images.example.com/x", URLHISTORY_CACHE_ENTRY, true, false},
        {visited + L"other.example.net/y", URLHISTORY_CACHE_ENTRY, false, false},
    };
    const std::wstring fav = FavoritesFolder();
    ASSERT_FALSE(fav.empty());
    RemoveTree(fav);
    ASSERT_TRUE(MakeFolders(fav));
    ASSERT_TRUE(WriteBytes(fav + L"\\Example.url",
                           "[InternetShortcut]\r\nURL=http://www.example.com/index.html\r\n"));
    for (const Expectation& e : entries) Commit(e.url, e.type);
  }

  // Runs the cleaner with the history option and the server string "members".
  void RunCleaner(bool rootLinks) {
    ProgramFolder folder(rootLinks ? " 9 \r\n\r\nmembers\r\n" : " 1 \r\n\r\nmembers\r\n");
    ASSERT_TRUE(folder.ok());
    Process run = Process::Start(folder.Cleaner());
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
  }

  std::vector<Expectation> entries;
};

TEST_F(WideningE2eTest, RootLinksOnSpareEveryServerOfTheDomainInCacheAndHistory) {
  RunCleaner(true);
  for (const Expectation& e : entries) {
    SCOPED_TRACE(std::string(e.url.begin(), e.url.end()));
    EXPECT_EQ(InCache(e.url), e.keptWithRootLinks);
  }
}

TEST_F(WideningE2eTest, RootLinksOffSpareOnlyWhatLiesBelowTheFavourite) {
  RunCleaner(false);
  for (const Expectation& e : entries) {
    SCOPED_TRACE(std::string(e.url.begin(), e.url.end()));
    EXPECT_EQ(InCache(e.url), e.keptWithout);
  }
}

}  // namespace
}  // namespace wisket::wintest
