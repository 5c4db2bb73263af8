/*
 * Checks which links ClassifyRootLink takes for a site's root, and what CollectFavorites draws
 * from the shortcuts of a favourites folder. The Favorites fixture writes shortcut files into an
 * in-memory platform; the phase walks them, reads their addresses and fills three lists in the run
 * state: lstUrl with the link and its class, lstCache and lstVisit with a marker for the same
 * link. Tests compare those lists afterwards, so files, flags and attributes have to be set before
 * the phase runs. Web icons go to a callback, which some tests replace to record the hand-offs or
 * the window events handled so far.
 */
#include "engine/favorite_links.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "doubles/list_contents.h"
#include "doubles/memory_platform.h"

namespace wisket {
namespace {

using testing::Contents;
using testing::Entries;

// One run's favourites phase over an in-memory favourites folder.
struct Favorites {
  Favorites() {
    state.FavoritesPath = L"C:\\Fav\\";
    state.LoginPrefix = L"user@";
    config.ExceptionOrganizations = L"ne";
  }
  void Shortcut(const std::wstring& name, const std::wstring& body) {
    sys.files.AddFile(state.FavoritesPath + name, sys.ansi.ToAnsi(body));
  }
  // The text in more follows the URL line directly, so it continues the InternetShortcut section
  // until it opens one of its own, as the Ex=Off lines do with [Wisket].
  void Link(const std::wstring& name, const std::wstring& url, const std::wstring& more = L"") {
    Shortcut(name, L"[InternetShortcut]\r\nURL=" + url + L"\r\n" + more);
  }
  // Collects with the icon hand-off recorded instead of carried out.
  void Collect() {
    // Each hand-off becomes one line of shortcut, address and folder, so a test can compare them
    // all, and their order, in one vector.
    CollectFavorites(run, [this](Platform&, const std::wstring& shortcut,
                                 const std::wstring& address, const std::wstring& folder) {
      icons.push_back(shortcut + L" <- " + address + L" | " + folder);
      return false;  // the phase goes on whatever the answer
    });
  }

  testing::MemoryPlatform sys;
  Settings config;
  RunState state{sys.collation};
  testing::RecordingView view;
  // Built from the four members above, so it has to come after them. The run works on these same
  // objects: a flag set in config after construction still reaches the phase.
  RunContext run{config, state, sys.sys, view};
  std::vector<std::wstring> icons;
};

TEST(ClassifyRootLinkTest, ClassifiesLinksByTheirShape) {
  struct Case {
    const wchar_t* link;
    // Names separated by bars. Blanks, tabs and ideographic spaces round a name are dropped and
    // empty names are passed over. Length is judged after trimming, so "n " is still a one-letter
    // name and matches nothing.
    const wchar_t* organisations;
    RootClass expected;
    const char* why;
  } cases[] = {
      {L"www.example.com", L"ne", WwwRoot, "www root"},
      {L"www.example.ne.jp", L"ne", NoRootLink, "organisation name"},
      {L"www.example.ne.jp", L"", WwwRoot, "no organisation names"},
      {L"www.example.ne.jp", L"or|ne", NoRootLink, "second name matches"},
      {L"www.example.ne.jp", L"|ne|", NoRootLink, "empty names around a match"},
      {L"www.example.ne.jp", L"||", WwwRoot, "only empty names"},
      {L"www.example.ne.jp", L"ne | co", NoRootLink, "blanks round a name go"},
      {L"www.example.co.jp", L"ne | co", NoRootLink, "on either side of the bar"},
      {L"www.example.ne.jp", L"\u3000ne\t", NoRootLink, "ideographic spaces and tabs too"},
      {L"www.example.n.jp", L"n ", WwwRoot, "a trimmed one-letter name still never matches"},
      {L"www.example.net.jp", L"net", WwwRoot, "three-letter names never match"},
      {L"www.example.n.jp", L"n", WwwRoot, "one-letter names never match"},
      {L"www.example.NE.jp", L"ne", WwwRoot, "names compare with case"},
      {L"www.ne.jp", L"ne", NoRootLink, "the tail is the whole host part"},
      {L"www.a", L"ne", WwwRoot, "tail shorter than six characters"},
      {L"www.", L"ne", WwwRoot, "nothing after www."},
      {L"www.example.com/dir", L"ne", NoRootLink, "a slash"},
      {L"WWW.example.com", L"ne", NoRootLink, "www. with capitals is no www root"},
      {L"example.com", L"ne", BareDomainRoot, "bare domain"},
      {L"a.com", L"ne", BareDomainRoot, "one-letter bare domain"},
      {L"example.co.jp", L"ne", NoRootLink, "two-letter ending after the first dot"},
      {L"example.info", L"ne", NoRootLink, "four-letter ending"},
      {L".com", L"ne", NoRootLink, "a dot at the first position does not count"},
      {L"abc", L"ne", BareDomainRoot, "three characters without a dot"},
      {L"www", L"ne", BareDomainRoot, "www alone is three characters"},
      {L"ab", L"ne", NoRootLink, "two characters without a dot"},
      {L"", L"ne", NoRootLink, "empty link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ClassifyRootLink(c.link, c.organisations), c.expected);
  }
}

TEST(CollectFavoritesTest, EachFavouriteAddsItsLinkAndTwoProtectedMarkers) {
  struct Case {
    const wchar_t* url;
    const wchar_t* link;
    // The class from ClassifyRootLink: 1 for a www root, 2 for a bare domain, 0 for neither. The
    // ne.jp row gets 0 through the fixture's organisation name.
    std::int32_t urlTag;
  } cases[] = {
      {L"http://www.example.com/", L"www.example.com", 1},
      {L"http://www.example.com", L"www.example.com", 1},
      {L"http://www.example.com/dir/page.html", L"www.example.com/dir", 0},
      {L"http://example.com/index.html", L"example.com", 2},
      {L"http://www.example.ne.jp/", L"www.example.ne.jp", 0},
      {L"http://", L"", 0},
      {L"http:///", L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.url)));
    // A new fixture for each row keeps the files and lists of one address out of the next.
    Favorites f;
    f.Link(L"Site.url", c.url);
    CollectFavorites(f.run);
    const std::wstring link = c.link;
    EXPECT_EQ(Contents(f.state.lstUrl), (Entries{{link, c.urlTag}}));
    EXPECT_EQ(Contents(f.state.lstCache), (Entries{{L"http://" + link, 1}}));
    EXPECT_EQ(Contents(f.state.lstVisit), (Entries{{L"Visited: user@http://" + link, 1}}));
  }
}

// A query keeps the literal link whole, a "/" in a fragment moves its cut, and capitals match
// none of the cache's entries: the page's folder (no query, no fragment, cut at its last "/",
// the scheme and host in small letters) is added besides, as a marker and a classified link,
// where it is another text. The literal entries stay.
TEST(CollectFavoritesTest, APagesFolderProtectsBesidesTheLiteralLink) {
  // In the row with app/#/inbox the literal link is cut at the last slash and leaves app/#, while
  // the folder drops the fragment first and then cuts app/ down to app. For find?q=a/b the literal
  // link is not cut at all, and the folder drops find with its query. Where both come to the same
  // text, as for page.html#top, there is one entry.
  struct Case {
    const wchar_t* url;
    Entries links;  // lstUrl; the markers are "http://" and "Visited: user@http://" + each
    const char* why;
  } cases[] = {
      {L"http://www.example.com/forum/index.php?board=5",
       {{L"www.example.com/forum", 0}, {L"www.example.com/forum/index.php?board=5", 0}},
       "a query with \"=\" was kept whole"},
      {L"http://www.example.com/?utm_source=newsletter",
       {{L"www.example.com", 1}, {L"www.example.com/?utm_source=newsletter", 0}},
       "the site's root behind a query is a root link"},
      {L"http://example.com/?id=7",
       {{L"example.com", 2}, {L"example.com/?id=7", 0}},
       "a bare domain behind a query"},
      {L"http://www.example.com/find?q=a/b",
       {{L"www.example.com", 1}, {L"www.example.com/find?q=a/b", 0}},
       "the page's folder as without the query"},
      {L"http://www.example.com/app/#/inbox",
       {{L"www.example.com/app", 0}, {L"www.example.com/app/#", 0}},
       "a \"/\" inside the fragment moved the cut"},
      {L"http://www.example.com/page.html#top",
       {{L"www.example.com", 1}},
       "a fragment after the last \"/\" changes nothing"},
      {L"http://WWW.Example.COM/news/",
       {{L"WWW.Example.COM/news", 0}, {L"www.example.com/news", 0}},
       "the host in capitals; the path keeps its case"},
      {L"HTTP://www.example.com/news/",
       {{L"www.example.com/news", 0}},
       "the scheme in capitals is read; the link is then the lower-case one"},
      {L"Http://WWW.Example.com/",
       {{L"WWW.Example.com", 0}, {L"www.example.com", 1}},
       "a root in capitals is a root link in small letters"},
      {L"http://www.example.com/News/a.html",
       {{L"www.example.com/News", 0}},
       "a path in capitals stays as it is"},
      {L"see http://www.example.com/",
       {{L"p://www.example.com", 0}, {L"www.example.com", 1}},
       "the literal link loses seven characters; the folder starts after the http://"},
      {L"http://?x", {{L"?x", 0}}, "an empty folder adds nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Favorites f;
    f.Link(L"Site.url", c.url);
    CollectFavorites(f.run);
    Entries cache, visit;
    // Both markers repeat the link exactly as lstUrl holds it, so they can be built from the
    // expected links. Their tag is 1 even where the link's class is 0 or 2.
    for (const auto& [link, tag] : c.links) {
      cache.emplace_back(L"http://" + link, 1);
      visit.emplace_back(L"Visited: user@http://" + link, 1);
    }
    EXPECT_EQ(Contents(f.state.lstUrl), c.links);
    EXPECT_EQ(Contents(f.state.lstCache), cache);
    EXPECT_EQ(Contents(f.state.lstVisit), visit);
  }
}

// Where a shortcut has both sections, the address under InternetShortcut.W is used and the plain
// one is ignored. Secure.url therefore adds nothing, as its wide address is https although the
// plain one is http, and Off.url adds nothing because of its Ex=Off mark.
TEST(CollectFavoritesTest, AWideAddressIsTheLinkAndTheRestOfTheRulesStay) {
  Favorites f;
  // The backslash in "?\?/" keeps the three characters from being read as a trigraph; the file
  // gets two plain question marks. The wide address is in UTF-7, where +ZeVnLA- stands for the two
  // characters of nihon below.
  f.Shortcut(L"Wide.url",
             L"[InternetShortcut]\r\nURL=http://www.example.com/?\?/a.html\r\n"
             L"[InternetShortcut.W]\r\nURL=http://www.example.com/+ZeVnLA-/a.html\r\n");
  f.Shortcut(L"Root.url",
             L"[InternetShortcut]\r\nURL=http://www.example.org/\r\n"
             L"[InternetShortcut.W]\r\nURL=http://www.+ZeVnLA-.example/\r\n");
  f.Shortcut(L"Off.url",
             L"[InternetShortcut.W]\r\nURL=http://off.example/\r\n[Wisket]\r\nEx=Off\r\n");
  f.Shortcut(L"Secure.url",
             L"[InternetShortcut]\r\nURL=http://plain.example/\r\n"
             L"[InternetShortcut.W]\r\nURL=https://+ZeVnLA-.example/\r\n");
  CollectFavorites(f.run);
  const std::wstring nihon = L"\u65E5\u672C";
  EXPECT_EQ(Contents(f.state.lstCache), (Entries{{L"http://www.example.com/" + nihon, 1},
                                                 {L"http://www." + nihon + L".example", 1}}))
      << "cut at the last \"/\"; the mark and the http test apply to the wide address";
  EXPECT_EQ(f.state.lstUrl.TagAt(1), WwwRoot) << "classified like any link";
}

// (An address beginning HTTP:// adds its entries: the scheme is read in any case.)
TEST(CollectFavoritesTest, AddressesWithoutHttpAddNothing) {
  Favorites f;
  f.Link(L"a.url", L"https://www.example.com/");
  f.Link(L"b.url", L"ftp://ftp.example.com/pub/");
  f.Link(L"c.url", L"file:///C:/index.html");
  f.Link(L"d.url", L"HTTPS://www.example.com/");
  // A shortcut without a URL key, then an empty file, then a folder with a shortcut's name: three
  // ways to have no address at all.
  f.Shortcut(L"e.url", L"[InternetShortcut]\r\nIconIndex=0\r\n");
  f.Shortcut(L"f.url", L"");
  f.sys.files.AddFolder(L"C:\\Fav\\g.url");  // a folder reads empty
  f.Collect();
  EXPECT_EQ(f.state.lstUrl.Count(), 0);
  EXPECT_EQ(f.state.lstCache.Count(), 0);
  EXPECT_EQ(f.state.lstVisit.Count(), 0);
}

TEST(CollectFavoritesTest, EmptyOrMissingFavouritesFolderAddsNothing) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "empty folder" : "missing folder");
    Favorites f;
    // Without this, FavoritesPath names a folder that does not exist, and the phase has to end
    // with the same empty lists.
    if (present) f.sys.files.AddFolder(L"C:\\Fav");
    f.Collect();
    // Counts cannot be negative, so a sum of zero means that all three lists are empty.
    EXPECT_EQ(f.state.lstUrl.Count() + f.state.lstCache.Count() + f.state.lstVisit.Count(), 0);
  }
}

TEST(CollectFavoritesTest, ExcludedFavouritesProtectNothingAndDuplicatesCountTwice) {
  Favorites f;
  f.Link(L"Off.url", L"http://excluded.example.org/", L"[Wisket]\r\nEx=Off\r\n");
  f.Link(L"On.url", L"http://www.example.com/a.html", L"[Wisket]\r\nEx=On\r\n");
  f.Link(L"Sub\\Again.url", L"http://www.example.com/b.html");
  f.Link(L"Hidden\\Secret.url", L"http://secret.example.org/");
  // Set after Link, which brings the folder into being along with its file. The shortcut inside is
  // then left out: secret.example.org appears in none of the lists.
  f.sys.files.SetAttributes(L"C:\\Fav\\Hidden", attr::Directory | attr::Hidden);
  f.Collect();
  // The cut removes a.html and b.html, so two shortcuts yield the same link, and the list keeps it
  // twice instead of merging the entries.
  EXPECT_EQ(Contents(f.state.lstUrl), (Entries{{L"www.example.com", 1}, {L"www.example.com", 1}}));
  EXPECT_EQ(Contents(f.state.lstCache),
            (Entries{{L"http://www.example.com", 1}, {L"http://www.example.com", 1}}));
  EXPECT_EQ(Contents(f.state.lstVisit), (Entries{{L"Visited: user@http://www.example.com", 1},
                                                 {L"Visited: user@http://www.example.com", 1}}));
}

TEST(CollectFavoritesTest, WebIconsOfEveryShortcutAreHandedOverWhenAsked) {
  const std::wstring more = L"IconFile=http://www.example.com/favicon.ico\r\n";
  Favorites f;
  f.Link(L"a.url", L"http://www.example.com/", more);
  f.Link(L"b.url", L"http://www.example.com/", more + L"[Wisket]\r\nEx=Off\r\n");  // excluded
  f.Link(L"c.url", L"ftp://ftp.example.com/", more);                               // no http link
  f.Link(L"d.url", L"http://www.example.com/", L"IconFile=C:\\Fav\\Icon\\local.ico\r\n");
  f.Link(L"e.url", L"http://www.example.com/", L"IconFile=https://www.example.com/i.ico\r\n");
  f.Link(L"f.url", L"http://www.example.com/", L"IconFile=HTTP://www.example.com/i.ico\r\n");
  f.Link(L"g.url", L"http://www.example.com/", L"IconFile=x http://www.example.com/i.ico\r\n");
  f.Link(L"h.url", L"http://www.example.com/");

  f.Collect();
  EXPECT_TRUE(f.icons.empty()) << "LocalizeIcons is off";
  // Eight shortcuts less the excluded b and the ftp link c leave six.
  EXPECT_EQ(f.state.lstCache.Count(), 6);

  Favorites on;
  // Gives the second fixture the same shortcuts, so that the flag is what makes the difference
  // between the two runs.
  on.sys.files = f.sys.files;
  on.config.Flags = LocalizeIcons;
  on.Collect();
  const std::wstring tail = L" | C:\\Fav\\";
  EXPECT_EQ(on.icons, (std::vector<std::wstring>{
                          L"C:\\Fav\\a.url <- http://www.example.com/favicon.ico" + tail,
                          L"C:\\Fav\\b.url <- http://www.example.com/favicon.ico" + tail,
                          L"C:\\Fav\\c.url <- http://www.example.com/favicon.ico" + tail,
                          L"C:\\Fav\\g.url <- x http://www.example.com/i.ico" + tail,
                      }));
  EXPECT_EQ(on.state.lstCache.Count(), 6) << "a refused icon changes nothing else";
}

// The walk takes what the settings tree shows: files ending in ".url" in any case, a folder
// named like a shortcut as a folder, and nothing behind a link named Icon at the top.
TEST(CollectFavoritesTest, ShortcutsAreFilesOfAnyCaseAndTheIconNameIsLeftOut) {
  Favorites f;
  f.Link(L"Upper.URL", L"http://upper.example/");
  f.Link(L"Mixed.Url", L"http://mixed.example/");
  // The folder's own name ends in ".url"; reading it as a shortcut would show as a fourth ReadFile
  // call below.
  f.Link(L"Dir.url\\Inner.url", L"http://inner.example/");
  f.sys.files.AddFile(L"C:\\Elsewhere\\Outside.url",
                      "[InternetShortcut]\r\nURL=http://outside.example/\r\n");
  // Outside.url lies outside the favourites folder and can be reached only through this link, so
  // outside.example in the list would show that the link was followed.
  f.sys.files.AddLink(L"C:\\Fav\\Icon", L"C:\\Elsewhere");
  f.Collect();
  EXPECT_EQ(Contents(f.state.lstCache), (Entries{{L"http://inner.example", 1},
                                                 {L"http://mixed.example", 1},
                                                 {L"http://upper.example", 1}}));
  EXPECT_EQ(f.sys.files.faults.Calls("ReadFile"), 3) << "one read per shortcut, none of a folder";
  // Sizes are recorded in the order of reading, Upper, Mixed and then Inner from the subfolder,
  // which differs from the order of lstCache above.
  EXPECT_EQ(
      f.sys.profiles.listedSizes,
      (std::vector<std::uint64_t>{f.sys.files.Content(L"C:\\Fav\\Upper.URL").size(),
                                  f.sys.files.Content(L"C:\\Fav\\Mixed.Url").size(),
                                  f.sys.files.Content(L"C:\\Fav\\Dir.url\\Inner.url").size()}))
      << "each read with the size its listing gave";
  // The walk makes do with what the listings tell it: no further question about attributes or a
  // folder's identity goes to the file system.
  EXPECT_EQ(f.sys.files.faults.Calls("GetAttributes"), 0);
  EXPECT_EQ(f.sys.files.faults.Calls("IdentifyFolder"), 0);
  EXPECT_FALSE(f.state.FavoritesWalk.Bounded);
  // The favourites folder itself and Dir.url; the Icon link is not counted.
  EXPECT_EQ(f.state.FavoritesWalk.Folders, 2u);
}

// Cancel is a window event: however many favourites there are, the phase reads the run's event
// clock every few entries while it walks the folders, and every few shortcuts while it reads
// them. At 16 ms a reading, each reading lets the window handle its events.
TEST(CollectFavoritesTest, TheWindowHandlesEventsWhileTheFoldersAreWalkedAndRead) {
  Favorites f;
  // With a full interval added at each reading, view.events becomes a count of the clock readings.
  f.sys.clock.step = EventClock::kIntervalMicroseconds;
  f.config.Flags = LocalizeIcons;
  for (const wchar_t* folder : {L"A\\", L"B\\", L"C\\"})
    for (int i = 0; i < 30; ++i)
      f.Link(folder + std::to_wstring(100 + i) + L".url", L"http://www.example.com/",
             L"IconFile=http://www.example.com/favicon.ico\r\n");
  std::vector<int> eventsBefore;  // events handled when each shortcut's icon was handed over
  // Called directly instead of through Collect, because the callback has to note the event count
  // at the moment of each hand-off.
  CollectFavorites(f.run,
                   [&](Platform&, const std::wstring&, const std::wstring&, const std::wstring&) {
                     eventsBefore.push_back(f.view.events);
                     return false;
                   });
  // Ends the test before the fixed indices below could read past the end of the vector.
  ASSERT_EQ(eventsBefore.size(), 90u);
  EXPECT_EQ(eventsBefore[0], 2) << "93 entries walked: three folders and their shortcuts";
  EXPECT_EQ(eventsBefore[2], 2);
  EXPECT_EQ(eventsBefore[3], 3) << "before the fourth shortcut is read";
  // Two events come from the walk and one from every fourth shortcut. 90 / 4 is 22 in whole
  // numbers, so the total is 24, and the last two shortcuts bring no further event.
  EXPECT_EQ(f.view.events, 2 + 90 / 4);
  EXPECT_EQ(f.state.lstCache.Count(), 90) << "the checks change nothing the phase decides";
}

TEST(CollectFavoritesTest, TheRunLocalizesWebIconsOfExcludedFavouritesToo) {
  Favorites f;
  f.config.Flags = LocalizeIcons;
  f.sys.files.AddFile(L"C:\\Cache\\favicon.ico", "icon bytes");
  f.sys.cache.Add(L"http://www.example.com/favicon.ico", 1, 0, 0, L"C:\\Cache\\favicon.ico");
  const std::wstring icon = L"IconFile=http://www.example.com/favicon.ico\r\n";
  f.Link(L"On.url", L"http://www.example.com/", icon);
  f.Link(L"Off.url", L"http://www.example.com/", icon + L"[Wisket]\r\nEx=Off\r\n");
  // No callback is passed, so CollectFavorites uses its own icon handling, which copies the cached
  // file and rewrites the shortcut's IconFile.
  CollectFavorites(f.run);

  const std::wstring copy = L"C:\\Fav\\Icon\\www.example.com_favicon.ico";
  EXPECT_EQ(f.sys.files.Content(copy), "icon bytes");
  for (const wchar_t* name : {L"C:\\Fav\\On.url", L"C:\\Fav\\Off.url"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(name)));
    EXPECT_EQ(f.sys.profiles.Key(name, L"InternetShortcut", L"IconFile"), copy);
  }
  // Off.url had its icon localized but still adds no marker, so the one entry comes from On.url.
  EXPECT_EQ(f.state.lstCache.Count(), 1);
}

}  // namespace
}  // namespace wisket
