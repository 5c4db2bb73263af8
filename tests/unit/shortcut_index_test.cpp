#include "support/shortcut_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doubles/list_contents.h"
#include "doubles/memory_platform.h"
#include "engine/cache_survey.h"
#include "engine/favorite_links.h"

namespace wisket {
namespace {

using testing::Contents;
using testing::Entries;

constexpr std::uint64_t kSecond = 10000000;
constexpr std::uint64_t kHour = 3600 * kSecond;
const std::wstring kFav = L"C:\\Fav\\";
const std::wstring kLocal = L"C:\\users\\me\\AppData\\Local";
const std::wstring kIndexFile = kLocal + L"\\Wisket\\Shortcuts.idx";

// Favourites phases run one after another over one machine, each with an index of its own as a
// new process would have it. The shortcuts were last written an hour before the first run.
struct Runs {
  Runs() {
    sys.shell.localAppData = kLocal;
    sys.files.AddFolder(kLocal);
    sys.files.fileTime = Now() - kHour;
    Link(L"a.url", L"http://www.a.example/");
    Link(L"News\\b.url", L"http://b.example/page.html");
    Link(L"News\\Old\\c.url", L"http://www.c.example/dir/");
  }
  std::uint64_t Now() { return NowFileTime(sys.clock); }
  std::uint64_t At(std::int64_t seconds) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(Now()) +
                                      seconds * static_cast<std::int64_t>(kSecond));
  }
  void Link(const std::wstring& name, const std::wstring& url) {
    sys.files.AddFile(fav + name, "[InternetShortcut]\r\nURL=" + sys.ansi.ToAnsi(url) + "\r\n");
  }
  void Later(int hours) {
    sys.clock.now.Hour = static_cast<std::uint16_t>(sys.clock.now.Hour + hours);
  }

  struct Outcome {
    Entries Cache, Visit, Url;
    int Reads = 0;   // shortcut files read
    int Writes = 0;  // index files written
  };
  Outcome Run(bool preview = false, bool withIndex = true) {
    RunState state{sys.collation};
    state.FavoritesPath = fav;
    state.LoginPrefix = L"me@";
    state.Preview = preview;
    ShortcutIndex index(sys.profiles, sys.files, ShortcutIndexFile(sys.shell), limits);
    if (withIndex) state.Index = &index;
    testing::RecordingView view;
    RunContext run{config, state, sys.sys, view};
    const int reads = sys.profiles.reads;
    const int writes = sys.files.faults.Calls("ReplaceContents");
    if (realIcons)
      CollectFavorites(run);
    else
      CollectFavorites(run, [](Platform&, const std::wstring&, const std::wstring&,
                               const std::wstring&) { return false; });
    return {Contents(state.lstCache), Contents(state.lstVisit), Contents(state.lstUrl),
            sys.profiles.reads - reads, sys.files.faults.Calls("ReplaceContents") - writes};
  }

  testing::MemoryPlatform sys;
  Settings config;
  ShortcutIndexLimits limits;
  std::wstring fav = kFav;
  bool realIcons = false;  // web icons made local, or only handed over
};

bool Protects(const Runs::Outcome& o, const std::wstring& marker) {
  for (const auto& [text, tag] : o.Cache)
    if (text == marker) return true;
  return false;
}

TEST(ShortcutIndexTest, ASecondRunReadsNoUnchangedShortcutAndWritesNothing) {
  Runs r;
  const Runs::Outcome plain = r.Run(false, false);
  const Runs::Outcome first = r.Run();
  EXPECT_EQ(first.Reads, 3);
  EXPECT_EQ(first.Writes, 1);
  EXPECT_TRUE(r.sys.files.Exists(kIndexFile));
  r.Later(1);
  const Runs::Outcome second = r.Run();
  EXPECT_EQ(second.Reads, 0);
  EXPECT_EQ(second.Writes, 0) << "a steady run writes nothing";
  for (const Runs::Outcome* o : {&first, &second}) {
    EXPECT_EQ(o->Cache, plain.Cache);
    EXPECT_EQ(o->Visit, plain.Visit);
    EXPECT_EQ(o->Url, plain.Url);
  }
}

// Between two runs one shortcut's address is changed, and its times are set as the case says;
// the second run must read it and see the new address wherever a kept entry could be stale.
TEST(ShortcutIndexTest, AShortcutIsReadAgainWheneverItsKeptEntryCouldBeStale) {
  struct Case {
    const char* what;
    // The shortcut's times before the first run and after the change, in seconds from it.
    std::int64_t writtenBefore, createdBefore, writtenAfter, createdAfter;
    const wchar_t* url;  // the new address: of the same length unless the case says so
    const wchar_t* marker;
  } cases[] = {
      {"last write moved", -3600, -7200, -1800, -7200, L"http://d.example/page.html",
       L"http://d.example"},
      {"creation moved", -3600, -7200, -3600, -1800, L"http://d.example/page.html",
       L"http://d.example"},
      {"size changed, times kept", -3600, -7200, -3600, -7200, L"http://bb.example/page.html",
       L"http://bb.example"},
      {"written within the margin, times kept", -2, -7200, -2, -7200, L"http://d.example/page.html",
       L"http://d.example"},
      {"written at the moment of the listing", 0, -7200, 0, -7200, L"http://d.example/page.html",
       L"http://d.example"},
      {"written in the future", 600, -7200, 600, -7200, L"http://d.example/page.html",
       L"http://d.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runs r;
    const std::wstring file = kFav + L"News\\b.url";
    r.sys.files.SetTimes(file, r.At(c.writtenBefore), r.At(c.createdBefore));
    ASSERT_EQ(r.Run().Reads, 3);
    r.Link(L"News\\b.url", c.url);
    r.sys.files.SetTimes(file, r.At(c.writtenAfter), r.At(c.createdAfter));
    const Runs::Outcome second = r.Run();
    EXPECT_EQ(second.Reads, 1);
    EXPECT_FALSE(Protects(second, L"http://b.example"));
    EXPECT_TRUE(Protects(second, c.marker));
  }
}

// Which listed times an entry is kept under: both known, and the last write at least the
// margin (three seconds) before the run began listing.
TEST(ShortcutIndexTest, OnlyFilesThatHaveStoodStillLongEnoughAreKept) {
  constexpr std::int64_t kTick = -1;  // stands for "one tick after the margin"
  struct Case {
    const char* what;
    std::int64_t written, created;  // seconds from the run; kTick: -3 s plus one tick
    bool kept;
  } cases[] = {
      {"an hour old", -3600, -7200, true},
      {"written exactly the margin before", -3, -7200, true},
      {"written one tick too late", kTick, -7200, false},
      {"copied in just now with its last write", -3600, 0, true},
      {"written at the listing", 0, -7200, false},
      {"written in the future", 600, -7200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runs r;
    auto time = [&](std::int64_t seconds) {
      return seconds == kTick ? r.At(-3) + 1 : r.At(seconds);
    };
    r.sys.files.SetTimes(kFav + L"News\\b.url", time(c.written), time(c.created));
    r.Run();
    EXPECT_EQ(r.Run().Reads, c.kept ? 0 : 1);
  }
  Runs r;  // unknown times are never trusted
  r.sys.files.SetTimes(kFav + L"a.url", 0, r.Now() - kHour);
  r.sys.files.SetTimes(kFav + L"News\\b.url", r.Now() - kHour, 0);
  r.sys.files.SetTimes(kFav + L"News\\Old\\c.url", 0, 0);
  EXPECT_EQ(r.Run().Writes, 0) << "nothing to keep";
  EXPECT_EQ(r.Run().Reads, 3);
}

// Whatever is wrong with the index file, the run reads every shortcut, decides as without an
// index, and puts a sound index in its place.
TEST(ShortcutIndexTest, ADamagedOrForeignIndexIsNoIndex) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"empty", [](std::string& s) { s.clear(); }},
      {"cut by one byte", [](std::string& s) { s.pop_back(); }},
      {"cut in half", [](std::string& s) { s.resize(s.size() / 2); }},
      {"a byte more", [](std::string& s) { s += "x"; }},
      {"a shortcut's byte changed", [](std::string& s) { s[s.find("www.a.example")] = 'W'; }},
      {"another magic", [](std::string& s) { s[0] = 'X'; }},
      {"not an index", [](std::string& s) { s.assign(s.size(), '\0'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runs r;
    const Runs::Outcome plain = r.Run(false, false);
    r.Run();
    std::string kept = r.sys.files.Content(kIndexFile);
    c.damage(kept);
    r.sys.files.AddFile(kIndexFile, kept);
    const Runs::Outcome damaged = r.Run();
    EXPECT_EQ(damaged.Reads, 3);
    EXPECT_EQ(damaged.Cache, plain.Cache);
    EXPECT_EQ(damaged.Visit, plain.Visit);
    EXPECT_EQ(damaged.Url, plain.Url);
    EXPECT_EQ(damaged.Writes, 1);
    EXPECT_EQ(r.Run().Reads, 0) << "the index was made afresh";
  }
}

// An index file larger than the bound is refused by its listed size, before any of it is read
// (one of gigabytes would otherwise be read whole), and so is a link, whose listed size is not
// that of the file it leads to; a plain file just within the bound is read.
TEST(ShortcutIndexTest, AnIndexFileOverTheBoundOrALinkIsNotRead) {
  const struct Case {
    const char* what;
    std::size_t over;
    std::uint32_t attributes;
    bool read;
  } cases[] = {
      {"within the bound", 0, attr::Archive, true},
      {"a byte over it", 1, attr::Archive, false},
      {"a link", 0, attr::Archive | attr::ReparsePoint, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runs r;
    r.Run();
    const std::string kept = r.sys.files.Content(kIndexFile);
    r.sys.files.AddFile(kIndexFile, kept, c.attributes);
    r.limits.FileBytes = kept.size() - c.over;
    const int before = r.sys.files.faults.Calls("ReadFile");
    const Runs::Outcome next = r.Run();
    EXPECT_EQ(next.Reads, c.read ? 0 : 3);
    EXPECT_EQ(r.sys.files.faults.Calls("ReadFile") - before, c.read ? 1 : 3)
        << "the shortcuts, or the index alone";
  }
}

// A shortcut whose path below the folder is longer than the file can hold is read every time;
// it does not cost the others their entries.
TEST(ShortcutIndexTest, AShortcutOfAnOverlongPathIsNotKept) {
  Runs r;
  r.Link(std::wstring(33000, L'n') + L".url", L"http://www.long.example/");
  EXPECT_EQ(r.Run().Writes, 1);
  const Runs::Outcome second = r.Run();
  EXPECT_EQ(second.Reads, 1);
  EXPECT_EQ(second.Writes, 0);
  EXPECT_TRUE(Protects(second, L"http://www.long.example"));
}

// Another favourites folder with shortcuts of the same names, sizes and times: nothing kept
// for the first may answer for the second.
TEST(ShortcutIndexTest, AnIndexOfAnotherFavouritesFolderIsNotUsed) {
  Runs r;
  r.Run();
  r.fav = L"D:\\Fav\\";
  r.Link(L"a.url", L"http://www.e.example/");
  r.Link(L"News\\b.url", L"http://f.example/page.html");
  r.Link(L"News\\Old\\c.url", L"http://www.g.example/dir/");
  r.Later(1);
  const Runs::Outcome other = r.Run();
  EXPECT_EQ(other.Reads, 3);
  EXPECT_TRUE(Protects(other, L"http://www.e.example"));
  EXPECT_FALSE(Protects(other, L"http://www.a.example"));
  r.fav = kFav;
  EXPECT_EQ(r.Run().Reads, 3) << "the index now belongs to D:\\Fav\\";
}

TEST(ShortcutIndexTest, APreviewReadsTheIndexButWritesNone) {
  Runs r;
  const Runs::Outcome preview = r.Run(true);
  EXPECT_EQ(preview.Writes, 0);
  EXPECT_FALSE(r.sys.files.Exists(kIndexFile));
  EXPECT_FALSE(r.sys.files.Exists(kLocal + L"\\Wisket")) << "not even its folder is made";
  r.Run();
  EXPECT_EQ(r.Run(true).Reads, 0);
}

TEST(ShortcutIndexTest, AnIndexThatCannotBeWrittenChangesNothingInTheRun) {
  for (const char* op : {"ReplaceContents", "CreateFolder"}) {
    SCOPED_TRACE(op);
    Runs r;
    const Runs::Outcome plain = r.Run(false, false);
    r.sys.files.faults.FailFrom(op);
    const Runs::Outcome failed = r.Run();
    EXPECT_EQ(failed.Cache, plain.Cache);
    EXPECT_EQ(failed.Url, plain.Url);
    EXPECT_TRUE(r.sys.shell.errors.empty());
    EXPECT_FALSE(r.sys.files.Exists(kIndexFile));
    EXPECT_EQ(r.Run().Reads, 3);
  }
  Runs none;  // a shell without the folder: no index at all
  none.sys.shell.localAppData.clear();
  none.Run();
  EXPECT_EQ(none.Run().Reads, 3);
}

// The run's own write of a shortcut (its web icon made local) gives the file a new last-write
// time, so the next run reads the new bytes and does not copy the icon again.
TEST(ShortcutIndexTest, AShortcutTheRunWroteIsReadAfreshNextTime) {
  Runs r;
  r.config.Flags = LocalizeIcons;
  r.realIcons = true;
  r.sys.files.AddFile(L"C:\\Cache\\favicon.ico", "icon bytes");
  r.sys.cache.Add(L"http://www.a.example/favicon.ico", 1, 0, 0, L"C:\\Cache\\favicon.ico");
  r.sys.files.AddFile(kFav + L"a.url",
                      "[InternetShortcut]\r\nURL=http://www.a.example/\r\n"
                      "IconFile=http://www.a.example/favicon.ico\r\n");
  r.sys.files.fileTime = r.Now();  // what the run writes, it writes now
  r.Run();
  ASSERT_EQ(r.sys.profiles.replaced.size(), 1u);
  r.Later(1);
  EXPECT_EQ(r.Run().Reads, 1) << "a.url, written by the first run";
  EXPECT_EQ(r.sys.profiles.replaced.size(), 1u) << "its icon is local now: no second copy";
  r.Later(1);
  EXPECT_EQ(r.Run().Reads, 0);
}

// Favourites moved away and back (two sets taking turns in one folder) stay in the index while
// it has room; past its bound what a run did not look up goes.
TEST(ShortcutIndexTest, EntriesNotLookedUpStayUntilTheBound) {
  for (const std::size_t bound : {std::size_t{100000}, std::size_t{4}}) {
    SCOPED_TRACE(bound);
    Runs r;
    r.limits.Entries = bound;
    r.Run();
    for (const wchar_t* name : {L"a.url", L"News\\b.url"}) r.sys.files.Remove(kFav + name);
    r.Link(L"Other\\x.url", L"http://www.x.example/");
    r.Link(L"Other\\y.url", L"http://www.y.example/");
    EXPECT_EQ(r.Run().Writes, 1) << "two new entries";
    r.sys.files.Remove(kFav + L"Other\\");
    r.Link(L"a.url", L"http://www.a.example/");
    r.Link(L"News\\b.url", L"http://b.example/page.html");
    const Runs::Outcome back = r.Run();
    EXPECT_EQ(back.Reads, bound > 5 ? 0 : 2);
    EXPECT_EQ(back.Writes, bound > 5 ? 0 : 1);
  }
}

// More shortcuts than the bounds hold: those beyond are read every time, and a steady run still
// writes nothing.
TEST(ShortcutIndexTest, AFolderBeyondTheBoundsIsKeptInPartAndNotWrittenEveryRun) {
  struct Case {
    const char* what;
    std::size_t entries, fileBytes;
  } cases[] = {
      {"two entries", 2, std::size_t{32} << 20},
      {"a file of room for two", 100000, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runs r;
    r.limits.Entries = c.entries;
    r.limits.FileBytes = c.fileBytes;
    EXPECT_EQ(r.Run().Writes, 1);
    const Runs::Outcome second = r.Run();
    EXPECT_EQ(second.Reads, 1) << "c.url, the last one walked";
    EXPECT_EQ(second.Writes, 0);
    EXPECT_LE(r.sys.files.Content(kIndexFile).size(), c.fileBytes);
  }
}

TEST(ShortcutIndexTest, OnlyWhatMatchesTheListingIsKept) {
  testing::MemoryPlatform sys;
  sys.files.AddFile(L"C:\\Fav\\a.url", "[InternetShortcut]\r\nURL=http://a.example/\r\n");
  sys.files.AddFile(L"C:\\Fav\\big.url", std::string(70 * 1024, 'x'));
  ShortcutIndex index(sys.profiles, sys.files, kIndexFile);
  const std::uint64_t now = 1000 * kHour;
  index.Begin(kFav, now);
  std::string bytes;
  // The listing said another size: the file changed since, and its bytes are not kept.
  ListedFile changed{10, now - kHour, now - kHour};
  ASSERT_TRUE(index.ReadListed(kFav + L"a.url", changed, bytes));
  ListedFile big{70 * 1024, now - kHour, now - kHour};
  ASSERT_TRUE(index.ReadListed(kFav + L"big.url", big, bytes));
  // Nor what lies outside the favourites folder.
  sys.files.AddFile(L"C:\\Other.url", "[InternetShortcut]\r\n");
  ListedFile outside{20, now - kHour, now - kHour};
  ASSERT_TRUE(index.ReadListed(L"C:\\Other.url", outside, bytes));
  EXPECT_EQ(index.Entries(), 0u);
  EXPECT_FALSE(index.Save());
}

}  // namespace
}  // namespace wisket
