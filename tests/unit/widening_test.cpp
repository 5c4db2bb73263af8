/*
 * Tests the widening step, in which a favourite that is the root of a site spares further entries
 * of that site. Roots go into lstUrl with their class as tag and entries into lstCache or
 * lstVisit. WidenRootLinks takes out of the list what a root's pattern matches, then puts back the
 * exceptions that IsExceptionServer finds. What is left in the list, with its tags, is the result.
 * Several tests run the same data through a literal version as well, so that the fast one is held
 * to the same answers.
 */
#include "engine/widening.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "doubles/list_contents.h"
#include "doubles/memory_platform.h"
#include "oracles/widening_oracle.h"

namespace wisket {
namespace {

using testing::Contents;
using testing::Entries;

// Insert returns the place where the sorted list put the text, and the tag is set there at once,
// before another insert can move the entry.
void Fill(WorkingList& list, const Entries& entries) {
  for (const auto& [text, tag] : entries) list.SetTag(list.Insert(text), tag);
}

// One run's state over the doubles, with the bar drawing into the recorded view.
struct World {
  // The body runs once the members exist, so the bar can be given the address of view although
  // view is declared after state.
  World() {
    state.LoginPrefix = L"me@";
    state.ProgressBar.hDC(&view);
    state.ProgressBar.Left(210);
    state.ProgressBar.Top(600);
    state.ProgressBar.Right(4720);
    state.ProgressBar.Bottom(855);
  }

  // Widens lstCache under one root and returns what is left in it.
  Entries WidenCache(const std::wstring& root, std::int32_t rootClass, const Entries& cache) {
    Fill(state.lstUrl, {{root, rootClass}});
    Fill(state.lstCache, cache);
    WidenRootLinks(run, kNormalCacheEntry);
    return Contents(state.lstCache);
  }

  // Runs either the engine or its literal counterpart on the same state, so one test body can
  // check both.
  void Widen(std::uint32_t entryType, bool literal = false) {
    if (literal)
      testing::WidenRootLinksLiteral(run, entryType);
    else
      WidenRootLinks(run, entryType);
  }

  // Members are built in the order they are declared: state needs p.collation, and run needs the
  // four others, so run has to stay last. run refers to settings and does not copy them, which is
  // why a test can still change a setting after World is built.
  testing::MemoryPlatform p;
  Settings settings;
  RunState state{p.collation};
  testing::RecordingView view;
  RunContext run{settings, state, p.sys, view};
};

TEST(WideningTest, WithoutRootFavouritesTheListStaysAndTheBarNeverMoves) {
  World w;
  // Tags 0 and 5 do not make a root, even though two of these addresses would cover the entries
  // below if they did.
  Fill(w.state.lstUrl, {{L"www.example.com/dir", 0}, {L"example.com", 0}, {L"www.x.com", 5}});
  const Entries cache = {{L"http://www.example.com", 1}, {L"http://www.example.com/a.gif", 0}};
  Fill(w.state.lstCache, cache);
  for (bool literal : {false, true}) {
    SCOPED_TRACE(literal ? "literal" : "fast");
    // Drops what was logged before, so that the log shows this run alone. The lists need no
    // refilling, because neither run may change them.
    w.view.log.clear();
    w.Widen(kNormalCacheEntry, literal);
    EXPECT_EQ(Contents(w.state.lstCache), cache);
    EXPECT_TRUE(w.view.log.empty()) << "no step drawn, no events processed";
    EXPECT_EQ(w.state.ProgressBar.MinValue(), 0);
    EXPECT_EQ(w.state.ProgressBar.MaxValue(), 80);
  }
}

TEST(WideningTest, EveryRootWidensButOnlyEvenPositionsStep) {
  World w;
  // lstUrl sorts to: a.com (0, no root), b.com (1, odd), c.com (2, even), www.d.com (3, odd).
  Fill(w.state.lstUrl, {{L"a.com", 0}, {L"b.com", 2}, {L"c.com", 2}, {L"www.d.com", 1}});
  Fill(w.state.lstCache, {{L"http://x.b.com/1", 0},
                          {L"http://x.c.com/2", 0},
                          {L"http://x.d.com/3", 0},
                          {L"http://x.e.com/4", 0}});
  // Drawing is not looked at here; the events are counted even so.
  w.view.recordDrawing = false;
  w.Widen(kNormalCacheEntry);
  EXPECT_EQ(Contents(w.state.lstCache), (Entries{{L"http://x.e.com/4", 0}}));
  EXPECT_EQ(w.view.events, 1);
  EXPECT_EQ(w.state.ProgressBar.Value(), 2);
}

TEST(WideningTest, WhichEntriesARootSpares) {
  struct Case {
    std::wstring root;
    std::int32_t rootClass;
    std::wstring entry;
    // True when the entry is taken out of the list, and so is no longer up for deletion.
    bool spared;
    const char* why;
  };
  const Case cases[] = {
      {L"www.example.com", 1, L"http://images.example.com/a.gif", true, "another server"},
      {L"www.example.com", 1, L"http://www.example.com/b.gif", true, "its own server"},
      {L"www.example.com", 1, L"http://www.example.com", true, "its own marker"},
      {L"www.example.com", 1, L"http://example.com/c.gif", false, "needs a . before example"},
      {L"www.example.com", 1, L"https://images.example.com/", false, "prefix must start it"},
      {L"www.example.com", 1, L"http://IMAGES.EXAMPLE.COM/", false, "case-sensitive"},
      {L"www.example.com", 1, L"http://x.org/?u=a.example.com", true, "anywhere after http://"},
      {L"example.com", 2, L"http://www.example.com/", true, "a server of the domain"},
      {L"example.com", 2, L"http://notexample.com/", true, "any text around it"},
      {L"example.com", 2, L"http://example.org/", false, "other domain"},
      {L"www.ex?mple.com", 1, L"http://a.exAmple.com/", true, "? in a link is a wildcard"},
      {L"ex#.com", 2, L"http://ex7.com/", true, "# in a link matches a digit"},
      {L"ex#.com", 2, L"http://exx.com/", false, "# matches digits only"},
      {L"[ab]c.com", 2, L"http://bc.com/", true, "a bracket list in a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    World w;
    Entries left = w.WidenCache(c.root, c.rootClass, {{c.entry, 0}});
    EXPECT_EQ(left.empty(), c.spared) << std::string(c.entry.begin(), c.entry.end());
  }
}

TEST(WideningTest, ExceptionsComeBackWithTheirTags) {
  // What no favourite protects comes back deletable; a favourite's marker, or an entry holding
  // one, stays protected, since the exception is only an exception to the widening.
  for (bool literal : {false, true}) {
    SCOPED_TRACE(literal ? "literal" : "fast");
    World w;
    w.settings.ExceptionServerStrings = L"members";
    Fill(w.state.lstUrl, {{L"www.example.com", 1}});
    Fill(w.state.lstCache, {{L"http://members.example.com/", 0},
                            {L"http://www.members.example.com/", 0},
                            {L"http://www.example.com/~me", 1},
                            {L"http://MEMBERS.example.com/x", 1},
                            {L"http://images.example.com/", 0}});
    w.Widen(kNormalCacheEntry, literal);
    EXPECT_EQ(Contents(w.state.lstCache), (Entries{{L"http://members.example.com/", 0},
                                                   {L"http://MEMBERS.example.com/x", 1},
                                                   {L"http://www.example.com/~me", 1}}));
  }
}

// An empty element would be found in any server name, and every widened entry would come back as
// an exception. Such elements are skipped wherever they stand, and the named ones beside them
// still count.
TEST(WideningTest, EmptyOrBlankServerStringsExceptNothing) {
  for (const wchar_t* strings : {L"homepage||members", L"members|", L"|members", L"|", L" | "}) {
    SCOPED_TRACE(std::string(strings, strings + wcslen(strings)));
    World w;
    w.settings.ExceptionServerStrings = strings;
    Fill(w.state.lstUrl, {{L"example.com", 2}, {L"abc", 2}});
    Fill(w.state.lstCache, {{L"http://a.example.com/", 0},
                            {L"http://example.com/", 0},
                            {L"http://abc/x", 0},
                            {L"http://members.example.com/", 0},
                            {L"http://other.net/", 0}});
    w.Widen(kNormalCacheEntry);
    // members.example.com is matched by the root and returns only if the setting names it;
    // other.net matches no root and stays in either case.
    const bool members = std::wstring(strings).find(L"members") != std::wstring::npos;
    Entries left;
    if (members) left.emplace_back(L"http://members.example.com/", 0);
    left.emplace_back(L"http://other.net/", 0);
    EXPECT_EQ(Contents(w.state.lstCache), left);
  }
}

TEST(WideningTest, AnEntryGoesWithTheFirstRootAndExceptionsReturnInCollectedOrder) {
  // Case variants compare equal, so their final order is the order they were inserted back:
  // root by root in lstUrl order, each root's from the end of the list.
  for (bool literal : {false, true}) {
    SCOPED_TRACE(literal ? "literal" : "fast");
    World w;
    w.settings.ExceptionServerStrings = L"a";
    // The two roots differ in case alone, and patterns heed case, so each takes two of the four
    // entries. The first collects the fourth entry and then the third, the second root the second
    // and then the first. As equal texts keep the order of their insertion, the list ends up
    // reversed.
    Fill(w.state.lstUrl, {{L"www.EXAMPLE.COM", 1}, {L"www.example.com", 1}});
    Fill(w.state.lstCache, {{L"http://a.example.com/", 0},
                            {L"http://A.example.com/", 0},
                            {L"http://A.EXAMPLE.COM/", 0},
                            {L"http://a.EXAMPLE.COM/", 0}});
    w.Widen(kNormalCacheEntry, literal);
    EXPECT_EQ(Contents(w.state.lstCache), (Entries{{L"http://a.EXAMPLE.COM/", 0},
                                                   {L"http://A.EXAMPLE.COM/", 0},
                                                   {L"http://A.example.com/", 0},
                                                   {L"http://a.example.com/", 0}}));
  }
}

TEST(WideningTest, HistoryPassWidensTheVisitListWithTheLoginPrefix) {
  World w;
  Fill(w.state.lstUrl, {{L"www.example.com", 1}});
  const Entries cache = {{L"http://images.example.com/a.gif", 0}};
  Fill(w.state.lstCache, cache);
  Fill(w.state.lstVisit, {{L"Visited: me@http://images.example.com/a.gif", 0},
                          {L"Visited: you@http://images.example.com/a.gif", 0},
                          {L"http://images.example.com/b.gif", 0}});
  w.Widen(kUrlHistoryCacheEntry);
  EXPECT_EQ(Contents(w.state.lstVisit),
            (Entries{{L"http://images.example.com/b.gif", 0},
                     {L"Visited: you@http://images.example.com/a.gif", 0}}));
  // This entry would go in a pass over the cache, so finding it unchanged shows that the history
  // pass leaves lstCache alone.
  EXPECT_EQ(Contents(w.state.lstCache), cache);
}

// The login goes into the pattern unescaped, like the root. A login with "#" therefore misses its
// own entry, since "#" wants a digit, and matches joe71 instead. Both versions have to agree on
// this.
TEST(WideningTest, ALoginWithWildcardCharactersActsAsAPattern) {
  struct Case {
    std::wstring login;
    std::wstring entry;
    bool spared;
  };
  const Case cases[] = {
      {L"joe#1@", L"Visited: joe#1@http://a.example.com/", false},  // "#" wants a digit
      {L"joe#1@", L"Visited: joe71@http://a.example.com/", true},
      {L"j?e@", L"Visited: jxe@http://a.example.com/", true},
      {L"a*b@", L"Visited: a-long-b@http://a.example.com/", true},
      {L"x[12]@", L"Visited: x2@http://a.example.com/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry.begin(), c.entry.end()));
    for (bool literal : {false, true}) {
      // Each version needs its own World, because a match empties the list.
      World w;
      w.state.LoginPrefix = c.login;
      Fill(w.state.lstUrl, {{L"example.com", 2}});
      Fill(w.state.lstVisit, {{c.entry, 0}});
      w.Widen(kUrlHistoryCacheEntry, literal);
      EXPECT_EQ(w.state.lstVisit.Count() == 0, c.spared) << (literal ? "literal" : "fast");
    }
  }
}

TEST(IsExceptionServerTest, Rules) {
  struct Case {
    std::wstring entry;
    std::wstring strings;
    bool exception;
    const char* why;
  };
  const Case cases[] = {
      {L"http://www.example.com/~me/", L"", true, "~ from position 12"},
      {L"http://www.~x.com/", L"", true, "~ exactly at position 12"},
      {L"http://www~.example.com/", L"", false, "~ at position 11"},
      {L"http://www.example.com/", L"", false, "no strings, no ~"},
      {L"http://members.example.com/x", L"members", true, "head http://members."},
      {L"http://www.members.example.com/", L"members", false, "head is http://www."},
      {L"http://MEMBERS.example.com/", L"members", true, "case ignored"},
      {L"http://\x00C4rger.example/", L"\x00E4rger", true, "case ignored in Latin-1"},
      {L"http://\x0391\x0392.example/", L"\x03B1\x03B2", true, "case ignored in Greek"},
      {L"http://\x041C\x0418\x0420.example/", L"\x043C\x0438\x0440", true, "in Cyrillic"},
      {L"http://\xFF2D\xFF25.example/", L"\xFF4D\xFF45", true, "in full-width letters"},
      {L"http://\x0130stanbul.example/", L"istanbul", false,
       "a dotted capital I has no partner, in every locale"},
      {L"http://www.example.com/", L"home|www", true, "second element"},
      {L"http://www.example.com/", L"http", false, "searched from position 8"},
      {L"http://www.example.com/", L"w.", true, "the head keeps its ."},
      {L"http://www.example.com/", L"example", false, "beyond the head"},
      {L"http://www.example.com/", L"a||b", false, "an empty element in the middle is none"},
      {L"http://www.example.com/", L"members|", false, "an empty element at the end is none"},
      {L"http://www.example.com/", L"|", false, "bars alone name nothing"},
      {L"http://www.example.com/", L" \u3000|\t", false, "nor do blanks"},
      {L"http://www.example.com/", L"home | www ", true, "blanks round an element go"},
      {L"http://members.example.com/", L"homepage | members", true,
       "spaced as the window's hint shows the bar"},
      {L"http://www.example.com/", L"\u3000w.", true, "the ideographic space too"},
      {L"http://localhost/", L"l", false, "no . from position 8: empty head"},
      {L"http:/.", L"h", false, "shorter than 8"},
      {L"Visited: me@http://a.b/", L"me@", false,
       "history: positions count from the http:// after the login, so the login is not the head"},
      {L"Visited: Administrator@http://www.example.com/", L"ad", false,
       "a login holding an element does not make every history entry an exception"},
      {L"Visited: john.smith@http://members.example.com/", L"members", true,
       "nor does a login with a dot hide the server name"},
      {L"Visited: me@http://www.example.com/~me/", L"", true, "the ~ from http://www. on"},
      {L"Visited: me@http://w~.example.com/", L"", false, "~ before the 12th of the address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(IsExceptionServer(c.entry, c.strings), c.exception);
    // The literal version is held to the same written-out answers, not just compared with the
    // engine, so a mistake shared by both would still show.
    EXPECT_EQ(testing::IsExceptionServerLiteral(c.entry, c.strings), c.exception) << "oracle";
  }
}

}  // namespace
}  // namespace wisket
