// Favourites with Japanese names on a Japanese system: Wine reads the Unix file names through
// the process's locale, so both programs run under ja_JP.UTF-8 and must see every folder and
// shortcut by its real name, the settings program in its tree and the cleaner in what it
// protects.
#include <windows.h>
// After <windows.h>.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <wininet.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/favorites_page.h"
#include "tests/win32/support/harness.h"
#include "tools/utf8.h"

namespace wisket::wintest {
namespace {

const std::wstring kNews = L"\u30CB\u30E5\u30FC\u30B9";                 // ニュース
const std::wstring kDaily = L"\u6BCE\u65E5\u65B0\u805E";                // 毎日新聞
const std::wstring kHobby = L"\u8DA3\u5473";                            // 趣味
const std::wstring kPhoto = L"\u5199\u771F";                            // 写真
const std::wstring kJapanese = L"\u65E5\u672C\u8A9E";                   // 日本語
const std::wstring kTravel = L"\u65C5\u884C \uFF08\u4EAC\u90FD\uFF09";  // 旅行 （京都）

std::string Shortcut(const std::string& url, const std::string& more = "") {
  return "[InternetShortcut]\r\nURL=" + url + "\r\n" + more;
}

std::wstring Mark(const std::wstring& file) {
  wchar_t buffer[64] = L"";
  GetPrivateProfileStringW(L"Wisket", L"Ex", L"", buffer, ARRAYSIZE(buffer), file.c_str());
  return buffer;
}

TEST(JapaneseNames, TheTreeShowsThemAndTheirFavouritesProtectTheirSites) {
  ASSERT_EQ(RunUnix(L"locale -a | grep -qix 'ja_JP\\.utf-\\?8'"), 0)
      << "the ja_JP.UTF-8 locale is missing (scripts/setup.sh generates it): without it Wine "
         "reads non-ASCII file names wrongly under LC_ALL=ja_JP.UTF-8";
  ProgramFolder folder(std::string(" 0 \r\n\r\n\r\n"));
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = EmptyFavoritesFolder();
  ASSERT_FALSE(fav.empty());
  ASSERT_TRUE(MakeFolders(fav + L"\\" + kNews));
  ASSERT_TRUE(MakeFolders(fav + L"\\" + kHobby));
  ASSERT_TRUE(WriteBytes(fav + L"\\" + kNews + L"\\" + kDaily + L".url",
                         Shortcut("http://daily.example.jp/news/")));
  ASSERT_TRUE(WriteBytes(fav + L"\\" + kHobby + L"\\" + kPhoto + L".url",
                         Shortcut("http://photo.example.jp/", "[Wisket]\r\nEx=Off\r\n")));
  ASSERT_TRUE(WriteBytes(fav + L"\\" + kHobby + L"\\" + kTravel + L".url",
                         Shortcut("http://travel.example.jp/kyoto/")));
  ASSERT_TRUE(
      WriteBytes(fav + L"\\" + kJapanese + L".url", Shortcut("http://nihongo.example.jp/")));

  // The tree, in Japanese: every name as written, the excluded one unticked. Untick 日本語 and
  // press OK: its mark goes into the file of that name.
  Process settings = Process::Start(folder.SettingsProgram(), Language::Japanese);
  ASSERT_TRUE(settings.started());
  FavoritesPage page;
  ASSERT_NO_FATAL_FAILURE(OpenFavoritesPage(settings.pid(), page));
  auto items = page.Items();
  for (const std::wstring& f : {kNews, kHobby}) {
    SendMessageW(page.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[f]));
  }
  items = page.Items();
  EXPECT_EQ(Paths(items),
            (std::vector<std::wstring>{kNews, kNews + L"\\" + kDaily, kJapanese, kHobby,
                                       kHobby + L"\\" + kPhoto, kHobby + L"\\" + kTravel}))
      << "names read through another character set show as other names or not at all";
  ASSERT_EQ(items.count(kHobby + L"\\" + kPhoto), 1u);
  EXPECT_TRUE(WaitFor([&] { return !page.remote->Ticked(items[kHobby + L"\\" + kPhoto]); }, 5000));
  EXPECT_TRUE(page.remote->Ticked(items[kHobby + L"\\" + kTravel]));
  ASSERT_EQ(items.count(kJapanese), 1u);
  PressSpace(page.tree, items[kJapanese]);
  ASSERT_TRUE(WaitFor([&] { return !page.remote->Ticked(items[kJapanese]); }, 5000));
  HWND ok = FindDescendantById(page.window, IDOK);
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  ASSERT_EQ(settings.WaitForExit(30000), std::optional<DWORD>(0));
  EXPECT_EQ(Mark(fav + L"\\" + kJapanese + L".url"), L"Off");
  // Ticked and never marked: a missing mark already protects, so the file is not written.
  EXPECT_EQ(Mark(fav + L"\\" + kNews + L"\\" + kDaily + L".url"), L"");

  // The cleaner, in Japanese: the ticked favourites keep their sites, the unticked lose them.
  struct Entry {
    const wchar_t* url;
    bool kept;
  } entries[] = {
      {L"http://daily.example.jp/news/today.jpg", true},
      {L"http://travel.example.jp/kyoto/map.png", true},
      {L"http://photo.example.jp/a.jpg", false},
      {L"http://nihongo.example.jp/b.gif", false},
      {L"http://other.example.jp/c.gif", false},
  };
  for (const Entry& e : entries) Commit(e.url);
  Process cleaner = Process::Start(folder.Cleaner(), Language::Japanese);
  ASSERT_TRUE(cleaner.started());
  ASSERT_EQ(cleaner.WaitForExit(120000), std::optional<DWORD>(0));
  for (const Entry& e : entries) {
    SCOPED_TRACE(tools::ToUtf8(e.url));
    EXPECT_EQ(InCache(e.url), e.kept);
  }
}

}  // namespace
}  // namespace wisket::wintest
