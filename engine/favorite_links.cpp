#include "engine/favorite_links.h"

#include <vector>

#include "engine/icon.h"
#include "support/files.h"
#include "support/shortcut.h"
#include "support/wildcard.h"

namespace wisket {

namespace {

const std::wstring kHttp = L"http://";
constexpr std::uint32_t kShortcutsPerEventCheck = 8;

// Every bar separates; an empty text has no names, and bars side by side or at an end give
// empty names.
std::vector<std::wstring> SplitAtBars(const std::wstring& text) {
  std::vector<std::wstring> names;
  if (text.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find(L'|', start);
    if (bar == std::wstring::npos) {
      names.push_back(text.substr(start));
      return names;
    }
    names.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

void InsertTagged(WorkingList& list, const std::wstring& text, std::int32_t tag) {
  list.Insert(text);
  list.SetTag(list.LastInserted(), tag);
}

}  // namespace

void CollectFavorites(RunContext& run) { CollectFavorites(run, LocalizeIcon); }

void CollectFavorites(RunContext& run, const IconLocalizer& localizeIcon) {
  Platform& sys = run.Sys;
  RunState& state = run.State;
  clsFiles finder(sys.Files);
  finder.Pattern(L"*.url");
  std::uint32_t read = 0;
  for (const std::wstring& path : finder.Find(state.FavoritesPath)) {
    // As the survey does: the window answers Cancel however many favourites there are.
    if (++read % kShortcutsPerEventCheck == 0) run.View.ProcessPendingEvents();
    // One read for the three keys; the icon's localisation writes only icon keys, so the mark
    // read before it is the mark after it.
    const ShortcutKeys keys = ReadShortcut(sys.Profiles, sys.Ansi, path);
    const std::wstring& url = keys.Url;

    // Also for shortcuts dropped below: an excluded favourite keeps its icon.
    if (run.Config.Has(LocalizeIcons) && keys.IconFile.find(kHttp) != std::wstring::npos)
      localizeIcon(sys, path, keys.IconFile, state.FavoritesPath);

    if (MarkExcludes(sys.Ansi, keys.Mark)) continue;
    if (url.find(kHttp) == std::wstring::npos) continue;

    // The first seven characters go wherever "http://" stood.
    std::wstring link = url.substr(kHttp.size());
    if (link.find(L'=') != std::wstring::npos) {
      state.lstUrl.Insert(link);
    } else {
      std::size_t slash = link.rfind(L'/');
      if (slash != std::wstring::npos) link.erase(slash);
      InsertTagged(state.lstUrl, link, ClassifyRootLink(link, run.Config.ExceptionOrganizations));
    }
    InsertTagged(state.lstCache, kHttp + link, 1);
    InsertTagged(state.lstVisit, state.HistoryPrefix() + link, 1);
  }
}

RootClass ClassifyRootLink(const std::wstring& link, const std::wstring& exceptionOrganizations) {
  if (link.find(L'/') != std::wstring::npos) return NoRootLink;

  if (MatchesWildcard(link, L"www.*", CaseMode::Sensitive)) {
    // The pattern is six characters long only for a two-letter name, so only those can match
    // the link's last six characters (".ne.jp").
    const std::wstring tail = link.size() > 6 ? link.substr(link.size() - 6) : link;
    for (const std::wstring& name : SplitAtBars(exceptionOrganizations)) {
      if (MatchesWildcard(tail, L"." + name + L".??", CaseMode::Sensitive)) return NoRootLink;
    }
    return WwwRoot;
  }

  // A bare domain: the first "." after the first character is followed by exactly three
  // characters. Positions count from 1, and 0 stands for "no dot".
  std::size_t dot = link.size() > 1 ? link.find(L'.', 1) : std::wstring::npos;
  std::size_t p = dot == std::wstring::npos ? 0 : dot + 1;
  return link.size() == p + 3 ? BareDomainRoot : NoRootLink;
}

}  // namespace wisket
