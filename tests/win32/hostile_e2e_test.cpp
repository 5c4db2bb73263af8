// The real cleaner under Wine on hostile input: URLs of 2,000 characters and URLs full of
// wildcard characters in the real cache, a favourites tree 300 folders deep with a link back
// to its parent, shortcut files of a megabyte and of random bytes, and a settings file of
// random bytes. Each run ends normally, and nothing a favourite protects is deleted.
#include <windows.h>
// After <windows.h>.
#include <gtest/gtest.h>
#include <wininet.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

constexpr DWORD kCompleted = 0;

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

std::string Shortcut(const std::string& url) { return "[InternetShortcut]\r\nURL=" + url + "\r\n"; }

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

class HostileEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fav = EmptyFavoritesFolder();
    ASSERT_FALSE(fav.empty());
  }
  void RunCleaner(const ProgramFolder& folder) {
    ASSERT_TRUE(folder.ok());
    Process run = Process::Start(folder.Cleaner());
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.WaitForExit(300000), std::optional<DWORD>(kCompleted)) << "the run did not end";
  }
  std::wstring fav;
};

struct Expect {
  std::wstring url;
  DWORD type;
  bool kept;
  const char* why;
};

TEST_F(HostileEndToEnd, LongAndWildcardLadenUrlsInTheRealCache) {
  const std::wstring tail(1976, L'x');
  std::string deepPath;
  while (deepPath.size() < 1990) deepPath += "a/";
  const std::wstring visited = L"Visited: " + LoginName() + L"@";
  ASSERT_TRUE(WriteBytes(fav + L"\\Long.url", Shortcut("http://www.long.example/")));
  ASSERT_TRUE(WriteBytes(fav + L"\\Deep.url", Shortcut("http://deep.example/" + deepPath)));
  ASSERT_TRUE(WriteBytes(fav + L"\\List.url", Shortcut("http://www.x[ab].example/")));
  ASSERT_TRUE(WriteBytes(fav + L"\\Star.url", Shortcut("http://x*.com/")));
  ASSERT_TRUE(WriteBytes(fav + L"\\Query.url", Shortcut("http://www.q?.example/")));
  ASSERT_TRUE(WriteBytes(fav + L"\\Twice.url",
                         Shortcut("http://www.a.example/?u=http://http://b.example/")));
  const std::vector<Expect> entries = {
      {L"http://www.long.example/" + tail, NORMAL_CACHE_ENTRY, true, "2,000 characters, widened"},
      {L"http://cdn.long.example/" + tail, NORMAL_CACHE_ENTRY, true, "another server, widened"},
      {L"http://deep.example/" + std::wstring(deepPath.begin(), deepPath.end()) + L"end.gif",
       NORMAL_CACHE_ENTRY, true, "below a favourite whose address the reader cuts at 254"},
      {L"http://other.example/" + tail, NORMAL_CACHE_ENTRY, false, "2,000 characters, deleted"},
      {L"http://other.example/" + std::wstring(1980, L'*'), NORMAL_CACHE_ENTRY, false,
       "stars in a URL are plain characters"},
      {visited + L"http://cdn.long.example/" + tail, URLHISTORY_CACHE_ENTRY, true,
       "long history entry, widened"},
      {visited + L"http://other.example/" + tail, URLHISTORY_CACHE_ENTRY, false,
       "long history entry, deleted"},
      {L"http://img.xa.example/1.gif", NORMAL_CACHE_ENTRY, true, "[ab] takes the a"},
      {L"http://img.xc.example/1.gif", NORMAL_CACHE_ENTRY, false, "[ab] holds no c"},
      {L"http://img.x[ab].example/1.gif", NORMAL_CACHE_ENTRY, false,
       "a list matches one character, not its own text"},
      {L"http://exa.com/", NORMAL_CACHE_ENTRY, true, "x*.com spares every x before a .com"},
      {L"http://www.qq.example/", NORMAL_CACHE_ENTRY, true, "? takes one character"},
      {L"http://www.a.example/", NORMAL_CACHE_ENTRY, true,
       "a link with = is kept whole, and its page's folder protects the site"},
      {L"http://~?#[*http://", NORMAL_CACHE_ENTRY, false, "nothing but wildcard characters"},
  };
  for (const Expect& e : entries) Commit(e.url, e.type);

  RunCleaner(ProgramFolder(std::string(" 9 \r\n\r\n\r\n")));

  for (const Expect& e : entries) {
    SCOPED_TRACE(Narrow(e.url.substr(0, 48)) + ": " + e.why);
    EXPECT_EQ(InCache(e.url), e.kept);
  }
}

TEST_F(HostileEndToEnd, DeepLoopingHugeAndNoiseFavourites) {
  // Built from the Unix side: 300 nested folders are far beyond MAX_PATH for the test's own
  // calls, and a link to the parent folder is a Unix symbolic link in the prefix.
  const std::wstring unixFav = L"\"$WISKET_PREFIX/drive_c/users/$(id -un)/Favorites\"";
  std::wstring deep;
  for (int i = 0; i < 300; ++i) deep += L"/d";
  ASSERT_EQ(RunUnix(L"mkdir -p " + unixFav + deep +
                    L" && printf '[InternetShortcut]\\r\\n"
                    L"URL=http://bottom.example/\\r\\n' > " +
                    unixFav + deep +
                    L"/Bottom.url"
                    L" && printf '[InternetShortcut]\\r\\nURL=http://middle.example/\\r\\n' > " +
                    unixFav + deep.substr(0, 200) +
                    L"/Middle.url"
                    L" && ln -s .. " +
                    unixFav + L"/d/parent"),
            0);
  std::string huge = "[InternetShortcut]\r\n";
  while (huge.size() < (1u << 20)) huge += "Junk=" + std::string(90, 'j') + "\r\n";
  huge += "URL=http://huge.example/\r\n";
  const std::string noise = RandomBytes(64 * 1024, 7);
  ASSERT_TRUE(WriteBytes(fav + L"\\Huge.url", huge));
  ASSERT_TRUE(WriteBytes(fav + L"\\Noise.url", noise));
  ASSERT_TRUE(WriteBytes(fav + L"\\Plain.url", Shortcut("http://plain.example/")));
  const std::vector<Expect> entries = {
      {L"http://middle.example/a.gif", NORMAL_CACHE_ENTRY, true, "favourite 100 folders down"},
      {L"http://huge.example/a.gif", NORMAL_CACHE_ENTRY, true, "URL at the end of a megabyte"},
      {L"http://plain.example/a.gif", NORMAL_CACHE_ENTRY, true, "beside the noise"},
      {L"http://gone.example/a.gif", NORMAL_CACHE_ENTRY, false, "no favourite"},
  };
  for (const Expect& e : entries) Commit(e.url, e.type);
  // The bottom shortcut's path is over 600 characters: the walk reaches it, but the profile
  // reader reads nothing from a path longer than MAX_PATH, so it protects nothing (as any
  // unreadable shortcut). Only that the run gets there and ends is asserted of it.
  Commit(L"http://bottom.example/a.gif");

  RunCleaner(ProgramFolder(std::string(" 4 \r\n\r\n\r\n")));  // icons on: every file is read

  for (const Expect& e : entries) {
    SCOPED_TRACE(Narrow(e.url) + ": " + e.why);
    EXPECT_EQ(InCache(e.url), e.kept);
  }
  EXPECT_EQ(ReadBytes(fav + L"\\Huge.url").value_or(""), huge);
  EXPECT_EQ(ReadBytes(fav + L"\\Noise.url").value_or(""), noise);
}

TEST_F(HostileEndToEnd, ASettingsFileOfRandomBytesStopsBothProgramsAndTouchesNothing) {
  const std::string bytes = RandomBytes(4096, 1);
  const std::wstring witness = L"http://witness.example.org/kept.gif";
  Commit(witness);
  ProgramFolder folder(bytes);
  ASSERT_TRUE(folder.ok());
  for (const std::wstring& program : {folder.Cleaner(), folder.SettingsProgram()}) {
    SCOPED_TRACE(Narrow(program));
    Process run = Process::Start(program);
    ASSERT_TRUE(run.started());
    std::optional<MessageBoxView> box = WaitForMessageBox(run.pid(), kFirstWindowMs);
    ASSERT_TRUE(box.has_value()) << "no error report";
    EXPECT_NE(box->text.find(L"Line 1 of the settings file "), std::wstring::npos)
        << Narrow(box->text);
    EXPECT_LT(box->text.size(), 400u) << "one readable report, not the file";
    EXPECT_TRUE(DismissMessageBox(*box));
    EXPECT_TRUE(run.WaitForExit(30000).has_value());
    EXPECT_EQ(ReadBytes(folder.File(L"Wiskrun.set")).value_or(""), bytes);
    EXPECT_TRUE(InCache(witness)) << "the cache was touched";
  }
}

}  // namespace
}  // namespace wisket::wintest
