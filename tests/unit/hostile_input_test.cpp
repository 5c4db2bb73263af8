// The whole cleaner on inputs nobody would choose: a cache of a million entries, URLs of 2,000
// characters and URLs full of wildcard characters, favourites trees that are huge, deep or loop
// back on themselves, shortcut files that are enormous or plain noise, names no ANSI code page
// holds, and a settings file of random bytes. Each run must end normally, and nothing a
// favourite protects may be deleted.
//
// The test with a million entries takes a few seconds; its name holds "Large", so
// --gtest_filter=-*Large* leaves it out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "doubles/memory_platform.h"
#include "doubles/setting_view_doubles.h"
#include "engine/cache_survey.h"
#include "engine/cleaner.h"
#include "oracles/cleaning_model.h"
#include "settings/favorites_tree.h"
#include "settings/frm_setting.h"

namespace wisket {
namespace {

using testing::MemoryPlatform;

const std::wstring kFav = L"C:\\users\\me\\Favorites";
const std::wstring kSettingsPath = L"C:\\Program Files\\Wisket\\Wiskrun.set";

std::string Shortcut(const std::string& url) { return "[InternetShortcut]\r\nURL=" + url + "\r\n"; }

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Runs the progress window's logic over the platform as the program does, and keeps the
// window's state for a look at the lists afterwards.
class Cleaner {
 public:
  Cleaner(Settings settings, Platform& sys)
      : settings_(std::move(settings)), dialog_(settings_, sys, view_) {
    view_.recordDrawing = false;
    view_.recordEvents = false;
    view_.onPaint = [this] { dialog_.Form_Paint(); };
  }
  void Run() {
    dialog_.Form_Initialize();
    dialog_.Form_Load();
    dialog_.Form_Terminate();
  }
  // The protected markers the favourites phase left in lstCache (widening may take some out).
  int ProtectedCacheEntries() {
    const WorkingList& list = dialog_.State().lstCache;
    int n = 0;
    for (std::int32_t i = 0; i < list.Count(); ++i) n += list.TagAt(i) == 1;
    return n;
  }

 private:
  const Settings settings_;  // the window keeps a reference for the whole run
  testing::RecordingView view_;
  frmDialog dialog_;
};

Settings Flags(std::uint8_t flags, const std::wstring& serverStrings = L"") {
  Settings s;
  s.Flags = flags;
  s.ExceptionServerStrings = serverStrings;
  s.DayLinesPresent = true;
  return s;
}

std::unordered_set<std::wstring> Deleted(const MemoryPlatform& p) {
  return {p.cache.deletes.begin(), p.cache.deletes.end()};
}

// ---- a million cache entries ------------------------------------------------------------

// A cache that makes its entries from their index as they are enumerated, and remembers the
// deleted URLs in a hash set: the in-memory cache double looks each delete up linearly, which a
// million entries would turn into hours.
class GeneratedCache final : public UrlCache {
 public:
  GeneratedCache(std::size_t count, std::function<UrlCacheEntry(std::size_t)> make)
      : count_(count), make_(std::move(make)) {}
  bool FindFirst(UrlCacheEntry& entry) override {
    next_ = 0;
    return FindNext(entry);
  }
  bool FindNext(UrlCacheEntry& entry) override {
    if (next_ >= count_) return false;
    entry = make_(next_++);
    return true;
  }
  void FindClose() override { ++closes; }
  bool Delete(const std::wstring& url) override {
    ++deleteCalls;
    return deleted.insert(url).second;
  }
  bool GetEntryInfo(const std::wstring&, UrlCacheEntry&) override { return false; }

  std::unordered_set<std::wstring> deleted;
  std::size_t deleteCalls = 0;
  int closes = 0;

 private:
  std::size_t count_, next_ = 0;
  std::function<UrlCacheEntry(std::size_t)> make_;
};

std::wstring Padded(std::size_t i) {
  std::wstring s = std::to_wstring(i);
  return std::wstring(7 - s.size(), L'0') + s;
}

// Entry i of the large cache, and whether the run must delete it. Numbers have a fixed width,
// so no entry's text lies inside another's and the neighbour rule spares only what lies below
// the favourite.
struct LargeEntry {
  UrlCacheEntry entry;
  bool deleted = false;
};
LargeEntry MakeLarge(std::size_t i) {
  const std::wstring n = Padded(i);
  UrlCacheEntry e;
  e.EntryType = kNormalCacheEntry;
  bool deleted = false;
  switch (i % 16) {
    case 0:
    case 1:
    case 8:
    case 9:  // another server of the favourite's domain: widened
      e.SourceUrl = L"http://img" + n + L".keep.example/" + n + L".gif";
      break;
    case 2:
    case 10:  // below the favourite itself
      e.SourceUrl = L"http://www.keep.example/p/" + n + L".html";
      break;
    case 3:
    case 11:  // an exception server of the domain: deleted all the same
      e.SourceUrl = L"http://members.keep.example/" + n;
      deleted = true;
      break;
    case 4:
    case 5:
    case 12:
    case 13:
      e.SourceUrl = L"http://s" + n + L".gone.example/" + n;
      deleted = true;
      break;
    case 6:
    case 14:  // history below the favourite's domain
      e.SourceUrl = L"Visited: me@http://www.keep.example/h" + n;
      e.EntryType = kUrlHistoryCacheEntry;
      break;
    case 7:
      e.SourceUrl = L"Visited: me@http://s" + n + L".gone.example/";
      e.EntryType = kUrlHistoryCacheEntry;
      deleted = true;
      break;
    case 15:  // expired long ago
      e.SourceUrl = L"Cookie:me@c" + n + L".gone.example/";
      e.EntryType = kCookieCacheEntry;
      e.ExpireTime = 1;
      deleted = true;
      break;
  }
  e.LastAccessTime = 1;
  return {e, deleted};
}

TEST(HostileInputLargeTest, AMillionCacheEntriesRunThroughWithNothingProtectedDeleted) {
  constexpr std::size_t kEntries = 1000000;
  MemoryPlatform p;
  p.files.AddFile(kFav + L"\\Keep.url", Shortcut("http://www.keep.example/"));
  GeneratedCache cache(kEntries, [](std::size_t i) { return MakeLarge(i).entry; });
  Platform sys{cache, p.profiles, p.files, p.clock, p.collation, p.ansi, p.shell};
  Cleaner cleaner(
      Flags(DeleteHistory | DeleteExpiredCookies | RootLinksIncludeSubServers, L"members"), sys);
  cleaner.Run();

  EXPECT_EQ(cache.closes, 1);
  std::size_t expected = 0, wrong = 0;
  for (std::size_t i = 0; i < kEntries; ++i) {
    const LargeEntry e = MakeLarge(i);
    expected += e.deleted;
    if (cache.deleted.count(e.entry.SourceUrl) != (e.deleted ? 1u : 0u) && wrong++ < 5)
      ADD_FAILURE() << Narrow(e.entry.SourceUrl) << (e.deleted ? " kept" : " deleted");
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(cache.deleteCalls, expected) << "each URL handed over once, nothing else";
}

// ---- long and wildcard-laden URLs --------------------------------------------------------

TEST(HostileInputTest, UrlsOfTwoThousandCharactersAreFiledWidenedAndDeletedWhole) {
  MemoryPlatform p;
  const std::wstring tail(1976, L'x');
  std::wstring deepPath;  // a favourite whose address the profile reader cuts at 254
  while (deepPath.size() < 1990) deepPath += L"a/";
  p.files.AddFile(kFav + L"\\Long.url", Shortcut("http://www.long.example/"));
  p.files.AddFile(kFav + L"\\Deep.url", Shortcut("http://deep.example/" + Narrow(deepPath)));
  const std::vector<std::pair<std::wstring, bool>> entries = {
      {L"http://www.long.example/" + tail, false},
      {L"http://cdn.long.example/" + tail, false},
      {L"http://deep.example/" + deepPath + L"end.gif", false},
      {L"http://other.example/" + tail, true},
      {L"http://other.example/" + std::wstring(1980, L'*'), true},
      {L"http://other.example/" + std::wstring(1980, L'?'), true},
      {L"Visited: me@http://other.example/" + tail, true},
      {L"Visited: me@http://cdn.long.example/" + tail, false},
  };
  for (const auto& [url, gone] : entries)
    p.cache.Add(url, url.rfind(L"Visited: ", 0) == 0 ? kUrlHistoryCacheEntry : kNormalCacheEntry);

  Cleaner(Flags(DeleteHistory | RootLinksIncludeSubServers), p.sys).Run();

  const auto deleted = Deleted(p);
  for (const auto& [url, gone] : entries) {
    SCOPED_TRACE(Narrow(url.substr(0, 40)));
    EXPECT_EQ(deleted.count(url), gone ? 1u : 0u);
  }
  EXPECT_EQ(p.cache.deletes.size(), 4u);
}

TEST(HostileInputTest, WildcardCharactersInUrlsActAsTheRulesSayAndNothingElse) {
  // Favourites whose links hold "*", "?", "#", "[", "~" and "http://" more than once: their
  // characters go into the widening patterns unchanged. The literal model of the rules is the
  // judge; a few outcomes are spelled out as well.
  const std::vector<std::wstring> favorites = {
      L"http://www.x[ab].example/",
      L"http://www.q?.example/",
      L"http://ex#.com/",
      L"http://x*.com/",
      L"http://www.tilde~.example/",
      L"http://www.a.example/?u=http://http://b.example/",
      L"http://http://www.twice.example/",
      L"http://www.[!z]n.example/",
      L"http://www.open[.example/",
  };
  const std::vector<std::wstring> urls = {
      L"http://img.xa.example/1.gif",
      L"http://img.x[ab].example/1.gif",
      L"http://img.xc.example/1.gif",
      L"http://www.qq.example/",
      L"http://www.q?.example/a",
      L"http://ex5.com/",
      L"http://exa.com/",
      L"http://ax.b.com/*",
      L"http://y.org/x?.com",
      L"http://www.tilde~.example/~me/",
      L"http://img.tilde~.example/",
      L"http://www.a.example/?u=http://http://b.example/x",
      L"http://www.a.example/",
      L"http://http://www.twice.example/p",
      L"http://twice.example/",
      L"http://sub.an.example/",
      L"http://sub.zn.example/",
      L"http://www.open[.example/x",
      L"http://s.open[.example/",
      L"http://*",
      L"http://?",
      L"http://[",
      L"http://#",
      L"http://~",
      L"Visited: me@http://img.xb.example/",
      L"Visited: me@http://*?#[~http://",
  };

  MemoryPlatform p;
  model::Input in;
  in.Config = Flags(DeleteHistory | RootLinksIncludeSubServers, L"sub");
  in.Login = p.shell.login;
  for (std::size_t i = 0; i < favorites.size(); ++i) {
    p.files.AddFile(kFav + L"\\f" + std::to_wstring(i) + L".url", Shortcut(Narrow(favorites[i])));
    in.Favorites.push_back({favorites[i], false});
  }
  for (const auto& url : urls) {
    const std::uint32_t type =
        url.rfind(L"Visited: ", 0) == 0 ? kUrlHistoryCacheEntry : kNormalCacheEntry;
    p.cache.Add(url, type);
    UrlCacheEntry e;
    e.SourceUrl = url;
    e.EntryType = type;
    in.Cache.push_back(e);
  }

  Cleaner(in.Config, p.sys).Run();

  EXPECT_EQ(p.cache.deletes, model::Run(in, p.collation));
  const auto deleted = Deleted(p);
  struct Case {
    std::wstring url;
    bool gone;
    const char* why;
  } cases[] = {
      {L"http://img.xa.example/1.gif", false, "[ab] takes the a"},
      {L"http://img.xc.example/1.gif", true, "[ab] holds no c"},
      {L"http://img.x[ab].example/1.gif", true, "a list matches one character, not its own text"},
      {L"http://www.qq.example/", false, "? takes one character"},
      {L"http://exa.com/", false, "the bare-domain root x*.com spares every x before a .com"},
      {L"http://y.org/x?.com", false, "even in the path: the pattern is http://*x*.com*"},
      {L"http://sub.zn.example/", true, "[!z] refuses the z"},
      {L"http://sub.an.example/", true, "widened by [!z]n, but sub is an exception server"},
      {L"http://www.tilde~.example", false,
       "a ~ makes the favourite's own marker an exception, but a marker stays protected"},
      {L"http://img.tilde~.example/", true, "a ~ server no favourite protects stays deletable"},
      {L"http://http://www.twice.example/p", false, "below a marker that holds http:// twice"},
      {L"http://www.a.example/", false,
       "a link with = is kept whole, query and all, but its page's folder protects the site"},
      {L"http://*", true, "a star in a URL is only a character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(deleted.count(c.url), c.gone ? 1u : 0u) << Narrow(c.url);
  }
}

// ---- favourites trees --------------------------------------------------------------------

std::wstring Id3(int i) {
  std::wstring s = std::to_wstring(i);
  return std::wstring(3 - s.size(), L'0') + s;
}

TEST(HostileInputTest, TenThousandShortcutsEachProtectTheirOwnSite) {
  MemoryPlatform p;
  for (int f = 0; f < 100; ++f)
    for (int s = 0; s < 100; ++s) {
      const std::wstring site = L"f" + Id3(f) + L"s" + Id3(s) + L".example";
      p.files.AddFile(kFav + L"\\Folder " + Id3(f) + L"\\" + site + L".url",
                      Shortcut("http://" + Narrow(site) + "/index.html"));
      p.cache.Add(L"http://" + site + L"/page.html", kNormalCacheEntry);
      p.cache.Add(L"http://gone-" + site + L"/x.gif", kNormalCacheEntry);
    }
  Cleaner cleaner(Flags(0), p.sys);
  cleaner.Run();
  EXPECT_EQ(cleaner.ProtectedCacheEntries(), 10000);
  const auto remaining = p.cache.Remaining();
  ASSERT_EQ(remaining.size(), 10000u);
  for (const auto& url : remaining) ASSERT_EQ(url.rfind(L"http://f", 0), 0u) << Narrow(url);
}

class FixedIcons final : public IconLoader {
 public:
  std::optional<int> Load(const std::wstring&, int) override { return std::nullopt; }
};

TEST(HostileInputTest, DeepAndLoopingFoldersAreWalkedOnceToTheBottom) {
  MemoryPlatform p;
  std::wstring deep = kFav;
  for (int i = 0; i < 300; ++i) {
    deep += L"\\d" + std::to_wstring(i);
    if (i == 149) p.files.AddFile(deep + L"\\Middle.url", Shortcut("http://middle.example/"));
  }
  p.files.AddFile(deep + L"\\Bottom.url", Shortcut("http://bottom.example/"));
  // A folder with links back to itself, to its parent and to the top.
  const std::wstring loop = kFav + L"\\Loop";
  p.files.AddFile(loop + L"\\Looped.url", Shortcut("http://looped.example/"));
  p.files.AddLink(loop + L"\\self", loop);
  p.files.AddLink(loop + L"\\Inner\\up", loop);
  p.files.AddLink(loop + L"\\top", kFav);
  for (const wchar_t* site : {L"middle", L"bottom", L"looped"})
    p.cache.Add(L"http://" + std::wstring(site) + L".example/a.gif", kNormalCacheEntry);
  p.cache.Add(L"http://gone.example/a.gif", kNormalCacheEntry);

  Cleaner cleaner(Flags(0), p.sys);
  cleaner.Run();
  EXPECT_EQ(cleaner.ProtectedCacheEntries(), 3) << "each shortcut found exactly once";
  EXPECT_EQ(p.cache.deletes, std::vector<std::wstring>{L"http://gone.example/a.gif"});

  // The settings program's tree over the same folders: every shortcut once, and an end.
  FixedIcons icons;
  FavoritesTree tree(p.files, p.profiles, p.ansi, icons);
  tree.LoadTree(kFav + L"\\");
  int shortcuts = 0;
  for (int i = 0; i < tree.NodeCount(); ++i)
    shortcuts += tree.Node(i).Kind == NodeKind::ShortcutNode;
  EXPECT_EQ(shortcuts, 3);
  std::wstring bottomKey = L"Favorites";
  for (int i = 0; i < 300; ++i) bottomKey += L"\\d" + std::to_wstring(i);
  EXPECT_TRUE(tree.FindNode(bottomKey + L"\\Bottom.url").has_value());
}

TEST(HostileInputTest, HugeAndNoiseShortcutFilesNeitherStopTheRunNorGetWritten) {
  MemoryPlatform p;
  std::string huge = "[InternetShortcut]\r\n";
  while (huge.size() < (1u << 20)) huge += "Junk=" + std::string(90, 'j') + "\r\n";
  huge += "URL=http://huge.example/\r\n";
  const std::string noise = RandomBytes(64 * 1024, 7);
  const std::string noiseWithSection = "[InternetShortcut]\r\nIconFile=" + RandomBytes(4096, 8);
  p.files.AddFile(kFav + L"\\Huge.url", huge);
  p.files.AddFile(kFav + L"\\Noise.url", noise);
  p.files.AddFile(kFav + L"\\Noise2.url", noiseWithSection);
  p.files.AddFile(kFav + L"\\Plain.url", Shortcut("http://plain.example/"));
  for (const wchar_t* url :
       {L"http://huge.example/a.gif", L"http://plain.example/a.gif", L"http://gone.example/a.gif"})
    p.cache.Add(url, kNormalCacheEntry);

  Cleaner(Flags(LocalizeIcons), p.sys).Run();

  EXPECT_EQ(p.cache.deletes, std::vector<std::wstring>{L"http://gone.example/a.gif"});
  EXPECT_EQ(p.files.Content(kFav + L"\\Huge.url"), huge);
  EXPECT_EQ(p.files.Content(kFav + L"\\Noise.url"), noise);
  EXPECT_EQ(p.files.Content(kFav + L"\\Noise2.url"), noiseWithSection);
}

// A Western code page: one byte per character up to U+00FF, "?" for everything else, as code
// page 1252 turns Cyrillic or kana into question marks.
class WesternCodePage final : public CodePage {
 public:
  std::string ToAnsi(const std::wstring& text) override {
    std::string out;
    for (wchar_t c : text) out += c < 0x100 ? static_cast<char>(c) : '?';
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    std::wstring out;
    for (char c : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
  }
};

TEST(HostileInputTest, NamesOutsideTheAnsiCodePageAreUsedAsTheyAre) {
  // Paths, the login name and URLs never pass through the code page, so folders and shortcuts
  // that it cannot spell are found, and URLs it cannot spell are protected and deleted whole.
  MemoryPlatform p;
  WesternCodePage western;
  testing::MemoryProfileFiles profiles(p.files, western);
  Platform sys{p.cache, profiles, p.files, p.clock, p.collation, western, p.shell};
  p.shell.favorites = L"C:\\users\\\u0414\u043C\u0438\u0442\u0440\u0438\u0439\\Favorites";
  p.shell.login = L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439";
  const std::wstring fav = p.shell.favorites + L"\\\u65E5\u672C\u8A9E \U0001F38C";
  p.files.AddFile(fav + L"\\\u0401\u043B\u043A\u0430 \U0001F384.url",
                  Shortcut("http://xn--80ak6aa92e.example/"));
  const std::wstring kept = L"http://xn--80ak6aa92e.example/\u043F\u0443\u0442\u044C.html";
  const std::wstring keptVisit = L"Visited: " + p.shell.login + L"@http://xn--80ak6aa92e.example/";
  const std::wstring gone = L"http://other.example/\u30A2\u30A4\u30B3\u30F3.ico";
  const std::wstring goneVisit = L"Visited: " + p.shell.login + L"@http://other.example/";
  p.cache.Add(kept, kNormalCacheEntry);
  p.cache.Add(keptVisit, kUrlHistoryCacheEntry);
  p.cache.Add(gone, kNormalCacheEntry);
  p.cache.Add(goneVisit, kUrlHistoryCacheEntry);

  Cleaner(Flags(DeleteHistory), sys).Run();

  EXPECT_EQ(p.cache.deletes, (std::vector<std::wstring>{gone, goneVisit}));
}

// ---- a settings file of random bytes -----------------------------------------------------

TEST(HostileInputTest, ASettingsFileOfRandomBytesStopsBothProgramsWithAReadableReport) {
  struct Case {
    std::string bytes;
    const char* why;
  } cases[] = {
      {RandomBytes(4096, 1), "noise"},
      {RandomBytes(1 << 20, 2), "a megabyte of noise"},
      {std::string(" 12 \r\n") + RandomBytes(300, 3) + "\r\n" + RandomBytes(300, 4) + "\r\n" +
           RandomBytes(50, 5) + "\r\n1\r\n",
       "noise in the text lines and a day line"},
      {std::string("\0\0\0\r\n\r\n\r\n", 9), "NUL characters"},
      {"\xEF\xBB\xBF 12 \r\n\r\n\r\n", "a byte order mark (the report names the encoding)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryPlatform p;
    p.files.AddFile(kSettingsPath, c.bytes);
    p.files.AddFile(kFav + L"\\A.url", Shortcut("http://a.example/"));
    p.cache.Add(L"http://gone.example/", kNormalCacheEntry);

    Settings settings;
    EXPECT_EQ(StartCleaner(p.sys, settings), Startup::SettingsFailed);
    testing::EmptyTreePage tree;
    testing::QuietSettingView view;
    frmSetting form(p.sys, tree, view, L".");
    EXPECT_EQ(form.Form_Load(), frmSetting::Opening::SettingsFailed);

    ASSERT_EQ(p.shell.errors.size(), 2u);
    for (const std::wstring& report : p.shell.errors) {
      const bool named =
          report.find(L" of the settings file " + kSettingsPath) != std::wstring::npos ||
          report.find(L"The settings file " + kSettingsPath + L" is saved as") !=
              std::wstring::npos;
      EXPECT_TRUE(named) << "names the line or the encoding: " << Narrow(report);
      EXPECT_LT(report.size(), 400u) << "a readable report, not the file";
      for (wchar_t ch : report)
        ASSERT_TRUE(ch >= 0x20 || ch == L'\n') << "a control character would cut the box";
    }
    EXPECT_EQ(p.files.Content(kSettingsPath), c.bytes);
    EXPECT_EQ(p.files.faults.Calls("ReplaceContents"), 0);
    EXPECT_EQ(p.cache.faults.Calls("FindFirst"), 0) << "the cache is not even looked at";
    EXPECT_TRUE(p.cache.deletes.empty());
    EXPECT_TRUE(p.shell.started.empty());
  }
}

}  // namespace
}  // namespace wisket
