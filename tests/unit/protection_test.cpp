// What a whole run keeps and deletes for a given set of favourites, settings and cache: the
// engine (favourites, survey, widening, deletion passes) and the literal model must both hand
// exactly the expected URLs to the cache's delete, whatever order the cache yields its entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "engine/cache_survey.h"
#include "engine/cleaner.h"
#include "oracles/cleaning_model.h"

namespace wisket {
namespace {

using Texts = std::vector<std::wstring>;

struct Scene {
  std::uint8_t flags = 0;
  std::wstring organisations, serverStrings;
  Texts favourites;  // the shortcuts' URL values
  Texts cache;       // normal entries, or history entries when they begin "Visited: "
};

std::string Narrow(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Runs the engine over the scene with the cache yielding its entries in `order`; returns what
// it deleted, sorted, after checking that the model deletes the same in the same order.
Texts Deleted(const Scene& scene, const std::vector<std::size_t>& order) {
  testing::MemoryPlatform p;
  Settings s;
  s.Flags = scene.flags;
  s.ExceptionOrganizations = scene.organisations;
  s.ExceptionServerStrings = scene.serverStrings;
  s.DayLinesPresent = true;
  model::Input in;
  in.Config = s;
  in.Login = p.shell.login;
  p.files.AddFolder(p.shell.favorites);
  for (std::size_t i = 0; i < scene.favourites.size(); ++i) {
    p.files.AddFile(p.shell.favorites + L"\\f" + std::to_wstring(i) + L".url",
                    p.ansi.ToAnsi(L"[InternetShortcut]\r\nURL=" + scene.favourites[i] + L"\r\n"));
    in.Favorites.push_back({scene.favourites[i], false});
  }
  for (std::size_t i : order) {
    const std::wstring& url = scene.cache[i];
    UrlCacheEntry e;
    e.SourceUrl = url;
    e.EntryType = url.rfind(L"Visited: ", 0) == 0 ? kUrlHistoryCacheEntry : kNormalCacheEntry;
    p.cache.Add(e);
    in.Cache.push_back(e);
  }
  in.NowTime = NowFileTime(p.clock);
  in.CacheCutoff = CutoffFileTime(p.clock, 0);
  in.CookieCutoff = in.CacheCutoff;

  testing::RecordingView view;
  view.recordDrawing = false;
  view.recordEvents = false;
  frmDialog dialog(s, p.sys, view);
  dialog.Form_Initialize();
  dialog.Form_Load();
  dialog.Form_Terminate();
  EXPECT_EQ(model::Run(in, p.collation), p.cache.deletes) << "the model agrees";
  Texts deleted = p.cache.deletes;
  std::sort(deleted.begin(), deleted.end());
  return deleted;
}

// Checks the scene in every arrival order of its cache entries.
void ExpectDeleted(const Scene& scene, Texts expected, const char* why) {
  std::sort(expected.begin(), expected.end());
  std::vector<std::size_t> order(scene.cache.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  do {
    std::string trace = why;
    for (std::size_t i : order) trace += " " + std::to_string(i);
    SCOPED_TRACE(trace);
    const Texts deleted = Deleted(scene, order);
    if (deleted != expected) {
      std::string got;
      for (const auto& d : deleted) got += " " + Narrow(d);
      ADD_FAILURE() << "deleted:" << got;
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

constexpr std::uint8_t kRoots = RootLinksIncludeSubServers | DeleteHistory;

// A favourite on an exception server keeps its own entries when root links widen its domain,
// whatever sorts between; what no favourite protects stays deletable.
TEST(ProtectionTest, AFavouriteOnAnExceptionServerKeepsItsEntriesThroughTheRootLinks) {
  const Texts favourites = {L"http://members.example.com/news/today.html",
                            L"http://www.example.com/"};
  ExpectDeleted(
      {kRoots,
       L"",
       L"members",
       favourites,
       {L"http://members.example.com/news/photo.jpg", L"http://members.example.com/News/logo.gif",
        L"http://images.example.com/a.gif", L"http://members.example.com/other/x.gif"}},
      {L"http://members.example.com/News/logo.gif", L"http://members.example.com/other/x.gif"},
      "the cache list");
  ExpectDeleted({kRoots,
                 L"",
                 L"members",
                 favourites,
                 {L"Visited: me@http://members.example.com/news/photo.jpg",
                  L"Visited: me@http://members.example.com/News/logo.gif",
                  L"Visited: me@http://members.example.com/other/"}},
                {L"Visited: me@http://members.example.com/News/logo.gif",
                 L"Visited: me@http://members.example.com/other/"},
                "the history list");
}

TEST(ProtectionTest, EmptyServerStringsExceptNothing) {
  for (const wchar_t* strings : {L"members|", L"|members", L"homepage||members", L"|"}) {
    ExpectDeleted({kRoots,
                   L"",
                   strings,
                   {L"http://www.example.com/"},
                   {L"http://www.example.com/x.png", L"http://images.example.com/b.gif",
                    L"http://members.example.com/c.gif"}},
                  Narrow(strings) == "|" ? Texts{} : Texts{L"http://members.example.com/c.gif"},
                  Narrow(strings).c_str());
  }
}

// The shipped settings: root links on, "ne" and "homepage|members".
constexpr std::uint8_t kShipped = RootLinksIncludeSubServers;

TEST(ProtectionTest, AFavouriteWithAQueryOrAFragmentProtectsItsSite) {
  struct Case {
    std::wstring favourite;
    Texts cache, deleted;
    const char* why;
  } cases[] = {
      {L"http://www.example.com/forum/index.php?board=5",
       {L"http://www.example.com/forum/images/logo.gif", L"http://www.example.com/forum/style.css",
        L"http://www.example.com/shop/a.gif"},
       {L"http://www.example.com/shop/a.gif"},
       "the forum's folder"},
      {L"http://www.example.com/?utm_source=newsletter",
       {L"http://www.example.com/logo.png", L"http://images.example.com/b.gif",
        L"http://www.other.example/c.gif"},
       {L"http://www.other.example/c.gif"},
       "the site's root, and with it the other servers of its domain"},
      {L"http://www.example.com/app/#/inbox",
       {L"http://www.example.com/app/", L"http://www.example.com/app/main.js",
        L"http://www.example.com/other.js"},
       {L"http://www.example.com/other.js"},
       "the page's folder, not the fragment's"},
  };
  for (const Case& c : cases)
    ExpectDeleted({kShipped, L"ne", L"homepage|members", {c.favourite}, c.cache}, c.deleted, c.why);
}

TEST(ProtectionTest, AFavouriteInCapitalsProtectsItsSite) {
  struct Case {
    std::wstring favourite;
    Texts cache, deleted;
    const char* why;
  } cases[] = {
      {L"http://WWW.Example.COM/news/",
       {L"http://www.example.com/news/a.gif", L"http://www.example.com/sport/b.gif"},
       {L"http://www.example.com/sport/b.gif"},
       "the host in capitals"},
      {L"HTTP://www.example.com/news/",
       {L"http://www.example.com/news/a.gif", L"http://www.example.com/sport/b.gif"},
       {L"http://www.example.com/sport/b.gif"},
       "the scheme in capitals"},
      {L"http://www.example.com/News/",
       {L"http://www.example.com/News/a.gif", L"http://www.example.com/news/b.gif"},
       {L"http://www.example.com/news/b.gif"},
       "the path keeps its case: another path is another folder"},
      {L"HTTP://WWW.EXAMPLE.COM/",
       {L"http://images.example.com/a.gif", L"http://www.example.org/b.gif"},
       {L"http://www.example.org/b.gif"},
       "a root in capitals widens to its domain"},
  };
  for (const Case& c : cases)
    ExpectDeleted({kShipped | DeleteHistory, L"ne", L"homepage|members", {c.favourite}, c.cache},
                  c.deleted, c.why);
}

}  // namespace
}  // namespace wisket
