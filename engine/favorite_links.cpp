#include "engine/favorite_links.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/cache_survey.h"
#include "engine/icon.h"
#include "support/bar_list.h"
#include "support/files.h"
#include "support/shortcut.h"
#include "support/ticks_file.h"
#include "support/wildcard.h"

namespace wisket {

namespace {

const std::wstring kHttp = L"http://";
// The walk lists entries far faster than shortcuts are read: the clock is read every so many.
constexpr std::uint32_t kEntriesPerClockReading = 32;

void InsertTagged(WorkingList& list, const std::wstring& text, std::int32_t tag) {
  list.Insert(text);
  list.SetTag(list.LastInserted(), tag);
}

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

// The exception organisations of line 2, split once for the whole phase. A name is matched as
// the pattern "." + name + ".??" against the link's last six characters, so a name without
// wildcard characters can only match when it has exactly two: those are looked up in a set, and
// only the names that hold a wildcard character are matched one by one, once per distinct
// tail. A long line therefore costs its split once, not once per link.
class ExceptionOrganizations {
 public:
  explicit ExceptionOrganizations(const std::wstring& line) {
    std::unordered_set<std::wstring> patterned;
    ForEachBarElement(line, [&](std::wstring_view name) {
      if (name.find_first_of(L"*?#[") != std::wstring_view::npos) {
        if (patterned.emplace(name).second) patterns_.push_back(L"." + std::wstring(name) + L".??");
      } else if (name.size() == 2) {
        pairs_.emplace(name);
      }
    });
  }

  bool Excepts(const std::wstring& link) {
    const std::wstring tail = link.size() > 6 ? link.substr(link.size() - 6) : link;
    if (tail.size() == 6 && tail[0] == L'.' && tail[3] == L'.' && pairs_.count(tail.substr(1, 2)))
      return true;
    if (patterns_.empty()) return false;
    auto known = byTail_.find(tail);
    if (known != byTail_.end()) return known->second;
    bool matched = false;
    for (const std::wstring& pattern : patterns_)
      if ((matched = MatchesWildcard(tail, pattern, CaseMode::Sensitive))) break;
    byTail_.emplace(tail, matched);
    return matched;
  }

 private:
  std::unordered_set<std::wstring> pairs_;
  std::vector<std::wstring> patterns_;             // in the order of the line, each once
  std::unordered_map<std::wstring, bool> byTail_;  // what the patterns said for a tail
};

// Where "http://" first stands in the address, its letters in any case, as the scheme is.
std::size_t FindHttp(const std::wstring& url) {
  for (std::size_t at = 0; at + kHttp.size() <= url.size(); ++at) {
    std::size_t k = 0;
    while (k < kHttp.size() && AsciiLower(url[at + k]) == kHttp[k]) ++k;
    if (k == kHttp.size()) return at;
  }
  return std::wstring::npos;
}

// The folder of the page the address points at: the address after its "http://" without its
// query or fragment, cut at its last "/", with the host in small letters (the path keeps its
// case, as servers tell paths apart by it). A query ("=") keeps the literal link whole and a
// "/" in a fragment moves its cut, and an address in capitals matches none of the cache's
// entries, so this is what protects the site's entries of such a favourite.
std::wstring PageFolder(const std::wstring& url, std::size_t http) {
  std::wstring folder = url.substr(http + kHttp.size());
  folder.erase(std::min(folder.find_first_of(L"?#"), folder.size()));
  const std::size_t slash = folder.rfind(L'/');
  if (slash != std::wstring::npos) folder.erase(slash);
  const std::size_t hostEnd = std::min(folder.find(L'/'), folder.size());
  for (std::size_t i = 0; i < hostEnd; ++i) folder[i] = AsciiLower(folder[i]);
  return folder;
}

RootClass Classify(const std::wstring& link, ExceptionOrganizations& organizations) {
  if (link.find(L'/') != std::wstring::npos) return NoRootLink;
  if (MatchesWildcard(link, L"www.*", CaseMode::Sensitive))
    return organizations.Excepts(link) ? NoRootLink : WwwRoot;
  // A bare domain: the first "." after the first character is followed by exactly three
  // characters. Positions count from 1, and 0 stands for "no dot".
  std::size_t dot = link.size() > 1 ? link.find(L'.', 1) : std::wstring::npos;
  std::size_t p = dot == std::wstring::npos ? 0 : dot + 1;
  return link.size() == p + 3 ? BareDomainRoot : NoRootLink;
}

}  // namespace

void CollectFavorites(RunContext& run) {
  // A wait for the shortcuts' lock lets the window answer Cancel.
  run.State.Shortcuts.WhileWaiting([&run] { run.View.ProcessPendingEvents(); });
  CollectFavorites(run, [&run](Platform& sys, const std::wstring& shortcut,
                               const std::wstring& address, const std::wstring& favorites) {
    return LocalizeIcon(sys, run.State.Shortcuts, shortcut, address, favorites);
  });
}

void CollectFavorites(RunContext& run, const IconLocalizer& localizeIcon) {
  Platform& sys = run.Sys;
  RunState& state = run.State;
  ExceptionOrganizations organizations(run.Config.ExceptionOrganizations);
  const std::wstring history = state.HistoryPrefix();  // the same for every favourite
  // The index trusts only files older than the moment the walk begins.
  ShortcutIndex* index = state.Index;
  if (index) index->Begin(state.FavoritesPath, NowFileTime(sys.Time));
  ProfileFiles& profiles = index ? static_cast<ProfileFiles&>(*index) : sys.Profiles;
  FolderWalk walk = FavoritesFolderWalk(sys.Files);
  // As the survey does: the window answers Cancel by the run's event clock however many
  // favourites there are, while the folders are walked and while the shortcuts are read.
  walk.EveryEntries(kEntriesPerClockReading, [&run] {
    AnswerNow(run);
    return true;
  });
  for (const FoundShortcut& shortcut :
       FindShortcuts(walk, state.FavoritesPath, state.FavoritesWalk)) {
    const std::wstring& path = shortcut.Path;
    StepDone(run);
    // One read for the three keys; the icon's localisation writes only icon keys, so the mark
    // read before it is the mark after it.
    const ShortcutKeys keys = ReadShortcut(profiles, sys.Ansi, path, shortcut.Listed);
    const std::wstring& url = keys.Address();

    // Also for shortcuts dropped below: an excluded favourite keeps its icon.
    // A preview writes nothing: the copy is only reported.
    if (run.Config.Has(LocalizeIcons) && HoldsWebIcon(keys.IconFile)) {
      if (state.Preview) {
        if (state.Record) state.Record->Icon(path, keys.IconFile, Reason::IconWouldCopy);
      } else {
        const std::size_t unwritten = state.Shortcuts.Unwritten().size();
        const bool copied = localizeIcon(sys, path, keys.IconFile, state.FavoritesPath);
        if (state.Record) {
          if (state.Shortcuts.Unwritten().size() > unwritten) {
            state.Record->Icon(path, keys.IconFile, Reason::IconNotWritten,
                               state.Shortcuts.Unwritten().back().Why.systemText());
          } else {
            state.Record->Icon(path, keys.IconFile,
                               copied ? Reason::IconCopied : Reason::IconNotCopied);
          }
        }
      }
    }

    bool excluded = MarkExcludes(sys.Ansi, keys.Mark);
    if (state.Ticks)
      if (const bool* ticked = state.Ticks->Find(path)) excluded = !*ticked;
    if (excluded) continue;
    const std::size_t http = FindHttp(url);
    if (http == std::wstring::npos) continue;

    // The first seven characters go wherever "http://" stood.
    std::wstring link = url.substr(kHttp.size());
    if (link.find(L'=') != std::wstring::npos) {
      state.lstUrl.Insert(link);
    } else {
      std::size_t slash = link.rfind(L'/');
      if (slash != std::wstring::npos) link.erase(slash);
      InsertTagged(state.lstUrl, link, Classify(link, organizations));
    }
    InsertTagged(state.lstCache, kHttp + link, 1);
    InsertTagged(state.lstVisit, history + link, 1);
    if (state.Record) state.Record->AddFavorite(path, url, link, kHttp + link, history + link);

    // The page's folder protects as well where it is another text: the literal entries stay,
    // so nothing a favourite protected before loses its protection.
    const std::wstring folder = PageFolder(url, http);
    if (folder.empty() || folder == link) continue;
    InsertTagged(state.lstUrl, folder, Classify(folder, organizations));
    InsertTagged(state.lstCache, kHttp + folder, 1);
    InsertTagged(state.lstVisit, history + folder, 1);
    if (state.Record) state.Record->AlsoProtects(folder, kHttp + folder, history + folder);
  }
  // A preview writes no file; whether the index could be written changes nothing in the run.
  if (index && !state.Preview) index->Save();
}

RootClass ClassifyRootLink(const std::wstring& link, const std::wstring& exceptionOrganizations) {
  ExceptionOrganizations organizations(exceptionOrganizations);
  return Classify(link, organizations);
}

}  // namespace wisket
