// The cleaner run for real under Wine over a favourites folder and a seeded URL cache: what the
// favourites protect stays, everything else goes.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>
#include <wininet.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"
#include "tools/utf8.h"

namespace wisket::wintest {
namespace {

std::string Shortcut(const std::string& url, const std::string& more = "") {
  return "[InternetShortcut]\r\nURL=" + url + "\r\n" + more;
}

struct Entry {
  std::wstring url;
  DWORD type;
  bool kept;
  const char* why;
};

// Runs the cleaner of the folder to its end and checks which entries it left in the cache.
void CleanAndExpect(const ProgramFolder& folder, const std::vector<Entry>& entries) {
  Process cleaner = Process::Start(folder.Cleaner());
  ASSERT_TRUE(cleaner.started());
  ASSERT_EQ(cleaner.WaitForExit(120000), std::optional<DWORD>(0)) << "the cleaner did not end";

  for (const Entry& e : entries) {
    SCOPED_TRACE(tools::ToUtf8(e.url) + ": " + e.why);
    EXPECT_EQ(InCache(e.url), e.kept);
  }
}

TEST(FavoritesEndToEnd, FavouritesProtectTheirSitesAndNothingElse) {
  // History entries are judged too; no age limits and no root links, so only the favourites'
  // own markers decide.
  ProgramFolder folder(std::string(" 1 \r\nne\r\n\r\n"));
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = FavoritesFolder();
  ASSERT_FALSE(fav.empty());
  const std::wstring user = LoginName();
  ASSERT_FALSE(user.empty());

  ASSERT_TRUE(WriteBytes(fav + L"\\Example.url", Shortcut("http://www.example.com/index.html")));
  ASSERT_TRUE(WriteBytes(fav + L"\\Excluded.url",
                         Shortcut("http://excluded.example.org/", "[Wisket]\r\nEx=Off\r\n")));
  ASSERT_TRUE(MakeFolders(fav + L"\\Sub"));
  ASSERT_TRUE(WriteBytes(fav + L"\\Sub\\Deep.url", Shortcut("http://deep.example.net/dir/")));
  ASSERT_TRUE(MakeFolders(fav + L"\\Secret"));
  ASSERT_TRUE(WriteBytes(fav + L"\\Secret\\Hidden.url", Shortcut("http://hidden.example.org/")));
  ASSERT_TRUE(SetFileAttributesW((fav + L"\\Secret").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(WriteBytes(fav + L"\\\x65E5\x672C\x8A9E.url", Shortcut("http://unicode.example.jp/")))
      << "a file name outside the ANSI code page needs a UTF-8 Unix locale (LC_ALL=C.UTF-8)";

  // A link from inside the tree back to its top: the walk must end all the same.
  ASSERT_EQ(RunUnix(L"ln -s \"$WISKET_PREFIX/drive_c/users/$(id -un)/Favorites\" "
                    L"\"$WISKET_PREFIX/drive_c/users/$(id -un)/Favorites/Sub/Loop\""),
            0);
  DWORD loop = GetFileAttributesW((fav + L"\\Sub\\Loop").c_str());
  ASSERT_NE(loop, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(loop & FILE_ATTRIBUTE_DIRECTORY);

  const std::wstring visited = L"Visited: " + user + L"@";
  const std::vector<Entry> entries = {
      {L"http://www.example.com/img/a.gif", NORMAL_CACHE_ENTRY, true, "below a favourite"},
      {L"http://other.example.net/c.gif", NORMAL_CACHE_ENTRY, false, "no favourite"},
      {L"http://excluded.example.org/x.gif", NORMAL_CACHE_ENTRY, false,
       "the favourite is excluded"},
      {L"http://hidden.example.org/h.gif", NORMAL_CACHE_ENTRY, false,
       "the favourite is in a hidden folder"},
      {L"http://deep.example.net/dir/p.gif", NORMAL_CACHE_ENTRY, true, "favourite in a subfolder"},
      {L"http://deep.example.net/q.gif", NORMAL_CACHE_ENTRY, false,
       "above the subfolder favourite's link"},
      {L"http://unicode.example.jp/u.gif", NORMAL_CACHE_ENTRY, true,
       "favourite with a non-ANSI file name"},
      {visited + L"http://www.example.com/index.html", URLHISTORY_CACHE_ENTRY, true,
       "history of a favourite"},
      {visited + L"http://other.example.net/", URLHISTORY_CACHE_ENTRY, false,
       "history of no favourite"},
      {visited + L"http://excluded.example.org/", URLHISTORY_CACHE_ENTRY, false,
       "history, excluded favourite"},
  };
  for (const Entry& e : entries) Commit(e.url, e.type);

  ASSERT_NO_FATAL_FAILURE(CleanAndExpect(folder, entries));
}

// What the cleaner takes for a shortcut is what the settings tree shows: a file ending in
// ".url" in any case, a folder named like one as a folder; and a link named Icon at the top,
// which may lead anywhere, is not entered.
TEST(FavoritesEndToEnd, ShortcutsOfAnyCaseCountAndAnIconLinkIsNotEntered) {
  ProgramFolder folder(std::string(" 0 \r\n\r\n\r\n"));
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = FavoritesFolder();
  ASSERT_FALSE(fav.empty());
  ASSERT_TRUE(WriteBytes(fav + L"\\Upper.URL", Shortcut("http://upper.example.com/")));
  ASSERT_TRUE(WriteBytes(fav + L"\\Mixed.Url", Shortcut("http://mixed.example.com/")));
  ASSERT_TRUE(MakeFolders(fav + L"\\Dir.url"));
  ASSERT_TRUE(WriteBytes(fav + L"\\Dir.url\\Inner.url", Shortcut("http://inner.example.com/")));
  ASSERT_TRUE(MakeFolders(L"C:\\Outside"));
  const std::string outside = Shortcut("http://outside.example.com/");
  ASSERT_TRUE(WriteBytes(L"C:\\Outside\\Outside.url", outside));
  ASSERT_EQ(RunUnix(L"ln -s \"$WISKET_PREFIX/drive_c/Outside\" "
                    L"\"$WISKET_PREFIX/drive_c/users/$(id -un)/Favorites/Icon\""),
            0);
  ASSERT_NE(GetFileAttributesW((fav + L"\\Icon\\Outside.url").c_str()), INVALID_FILE_ATTRIBUTES);

  const std::vector<Entry> entries = {
      {L"http://upper.example.com/a.gif", NORMAL_CACHE_ENTRY, true, "Upper.URL"},
      {L"http://mixed.example.com/a.gif", NORMAL_CACHE_ENTRY, true, "Mixed.Url"},
      {L"http://inner.example.com/a.gif", NORMAL_CACHE_ENTRY, true, "inside the folder Dir.url"},
      {L"http://outside.example.com/a.gif", NORMAL_CACHE_ENTRY, false, "behind the Icon link"},
  };
  for (const Entry& e : entries) Commit(e.url, e.type);
  ASSERT_NO_FATAL_FAILURE(CleanAndExpect(folder, entries));
  EXPECT_EQ(ReadBytes(L"C:\\Outside\\Outside.url"), std::optional<std::string>(outside));
}

// A browser writes an address the ANSI line cannot hold with question marks in URL= and whole,
// in UTF-7, in [InternetShortcut.W]: the real address protects the entries under it.
TEST(FavoritesEndToEnd, AWideAddressProtectsItsRealSite) {
  ProgramFolder folder(std::string(" 1 \r\n\r\n\r\n"));
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = FavoritesFolder();
  ASSERT_FALSE(fav.empty());
  ASSERT_TRUE(MakeFolders(fav));
  ASSERT_TRUE(
      WriteBytes(fav + L"\\Wide.url",
                 "[InternetShortcut]\r\nURL=http://wide.example.com/?\?/a.html\r\n"
                 "[InternetShortcut.W]\r\nURL=http://wide.example.com/+ZeVnLA-/a.html\r\n"));
  const std::vector<Entry> entries = {
      {L"http://wide.example.com/\x65E5\x672C/photo.jpg", NORMAL_CACHE_ENTRY, true,
       "under the wide address"},
      {L"http://wide.example.com/\x65E5\x672C/a.html", NORMAL_CACHE_ENTRY, true,
       "the favourite's own page"},
      {L"http://wide.example.com/?\?/b.gif", NORMAL_CACHE_ENTRY, false,
       "under URL=, which is no address"},
      {L"http://wide.example.com/other.gif", NORMAL_CACHE_ENTRY, false,
       "beside the favourite's folder"},
  };
  for (const Entry& e : entries) Commit(e.url, e.type);
  for (const Entry& e : entries) ASSERT_TRUE(InCache(e.url)) << tools::ToUtf8(e.url);

  ASSERT_NO_FATAL_FAILURE(CleanAndExpect(folder, entries));
}

// A file's creation and last-write times.
struct Times {
  FILETIME created{}, written{};
};

bool SetTimes(const std::wstring& path, const Times& t) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const BOOL set = SetFileTime(file, &t.created, nullptr, &t.written);
  CloseHandle(file);
  return set != FALSE;
}

// Both times the given number of seconds before now.
Times Ago(LONGLONG writtenSeconds, LONGLONG createdSeconds) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  auto back = [&now](LONGLONG seconds) {
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ULL;
    return FILETIME{t.LowPart, t.HighPart};
  };
  return {back(createdSeconds), back(writtenSeconds)};
}

// The second run reads a shortcut changed since the first (an address of the same length, its
// last write moved on but still long past) and takes the others from the index the first run
// left; one changed with its times put back exactly is taken from the index, which shows that
// the run used it.
TEST(FavoritesEndToEnd, AShortcutChangedSinceTheLastRunIsReadAgain) {
  ProgramFolder folder(std::string(" 0 \r\n\r\n\r\n"));
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = FavoritesFolder();
  ASSERT_FALSE(fav.empty());
  ASSERT_TRUE(MakeFolders(fav));
  const std::wstring edited = fav + L"\\Edited.url", putBack = fav + L"\\PutBack.url";
  const Times before = Ago(3600, 7200);
  ASSERT_TRUE(WriteBytes(edited, Shortcut("http://old1.example.com/")));
  ASSERT_TRUE(WriteBytes(putBack, Shortcut("http://kept.example.com/")));
  for (const std::wstring& file : {edited, putBack}) ASSERT_TRUE(SetTimes(file, before));
  ASSERT_NO_FATAL_FAILURE(CleanAndExpect(folder, {}));
  wchar_t local[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local), S_OK);
  ASSERT_TRUE(FileExists(std::wstring(local) + L"\\Wisket\\Shortcuts.idx"));

  ASSERT_TRUE(WriteBytes(edited, Shortcut("http://new1.example.com/")));
  ASSERT_TRUE(SetTimes(edited, Ago(3000, 7200)));
  ASSERT_TRUE(WriteBytes(putBack, Shortcut("http://gone.example.com/")));
  ASSERT_TRUE(SetTimes(putBack, before));
  const std::vector<Entry> entries = {
      {L"http://new1.example.com/a.gif", NORMAL_CACHE_ENTRY, true, "the edited address"},
      {L"http://old1.example.com/a.gif", NORMAL_CACHE_ENTRY, false, "the address edited away"},
      {L"http://kept.example.com/a.gif", NORMAL_CACHE_ENTRY, true, "kept in the index"},
      {L"http://gone.example.com/a.gif", NORMAL_CACHE_ENTRY, false, "not read again"},
  };
  for (const Entry& e : entries) Commit(e.url, e.type);
  ASSERT_NO_FATAL_FAILURE(CleanAndExpect(folder, entries));
}

}  // namespace
}  // namespace wisket::wintest
