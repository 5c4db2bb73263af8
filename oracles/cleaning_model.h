#pragma once
// A literal, obviously-correct model of the cleaner's decisions, written straight from the
// rules with the plainest data structures (a sorted vector, linear scans), to check the real
// engine against: given the favourites, the settings and the cache, which URLs are handed to
// the cache for deletion, in which order, and the reason each cache entry goes or stays for.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_record.h"
#include "oracles/widening_oracle.h"
#include "platform/collation.h"
#include "platform/url_cache.h"
#include "support/settings_file.h"
#include "support/wildcard.h"

namespace wisket::model {

struct Favorite {
  std::wstring Url;       // the shortcut's "URL" value
  bool Excluded = false;  // its mark is 3 or more bytes
};

struct Input {
  Settings Config;
  std::wstring Login;
  std::vector<Favorite> Favorites;   // in the order the walk returns them
  std::vector<UrlCacheEntry> Cache;  // in enumeration order
  std::uint64_t NowTime = 0, CacheCutoff = 0, CookieCutoff = 0;
};

class SortedList {
 public:
  explicit SortedList(Collation& c) : c_(c) {}
  struct Entry {
    std::string Key;
    std::wstring Text;
    std::int32_t Tag;
    int Source;  // the cache entry it is, or -1 for a favourite's marker or a put-back
  };
  int Insert(const std::wstring& text, int source = -1) {
    std::string key = c_.SortKey(text);
    std::size_t i = 0;
    while (i < v_.size() && !(key < v_[i].Key)) ++i;  // after every entry it equals
    v_.insert(v_.begin() + static_cast<long>(i), Entry{key, text, 0, source});
    return static_cast<int>(i);
  }
  std::vector<Entry> v_;

 private:
  Collation& c_;
};

inline bool Contains(const std::wstring& s, const std::wstring& part, std::size_t from = 0) {
  return s.find(part, from) != std::wstring::npos;
}

inline int Classify(const std::wstring& link, const std::wstring& orgs) {
  if (Contains(link, L"/")) return 0;
  if (link.compare(0, 4, L"www.") == 0) {
    std::wstring tail = link.size() > 6 ? link.substr(link.size() - 6) : link;
    for (const auto& name : testing::SplitBarsLiteral(orgs))
      if (MatchesWildcard(tail, L"." + name + L".??", CaseMode::Sensitive)) return 0;
    return 1;
  }
  std::size_t dot = link.size() >= 2 ? link.find(L'.', 1) : std::wstring::npos;
  std::size_t p = dot == std::wstring::npos ? 0 : dot + 1;
  return link.size() == p + 3 ? 2 : 0;
}

// Runs the model and returns every URL handed to the cache's delete, in order; with `reasons`,
// also the reason of each cache entry, in the cache's order.
inline std::vector<std::wstring> Run(const Input& in, Collation& collation,
                                     std::vector<Reason>* reasons = nullptr) {
  const Settings& s = in.Config;
  std::vector<Reason> why(in.Cache.size(), Reason::NoFavorite);
  std::vector<std::wstring> cacheMarkers, visitMarkers;  // the favourites' markers of each list
  SortedList url(collation), cache(collation), visit(collation);
  std::vector<std::wstring> other, oldVisit, cookie, deletes;
  const std::wstring prefix = in.Login + L"@";

  auto add = [&](const std::wstring& link, int tag) {
    url.v_[static_cast<std::size_t>(url.Insert(link))].Tag = tag;
    cache.v_[static_cast<std::size_t>(cache.Insert(L"http://" + link))].Tag = 1;
    visit.v_[static_cast<std::size_t>(visit.Insert(L"Visited: " + prefix + L"http://" + link))]
        .Tag = 1;
    cacheMarkers.push_back(L"http://" + link);
    visitMarkers.push_back(L"Visited: " + prefix + L"http://" + link);
  };
  for (const auto& f : in.Favorites) {
    if (f.Excluded) continue;
    std::wstring lower = f.Url;
    for (wchar_t& c : lower)
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    const std::size_t http = lower.find(L"http://");
    if (http == std::wstring::npos) continue;
    std::wstring link = f.Url.size() > 7 ? f.Url.substr(7) : L"";
    int tag = 0;
    if (!Contains(link, L"=")) {
      std::size_t slash = link.rfind(L'/');
      if (slash != std::wstring::npos) link.resize(slash);
      tag = Classify(link, s.ExceptionOrganizations);
    }
    add(link, tag);
    // The page's folder: host in small letters up to the first "/", the path as written, up to
    // the last "/" before any "?" or "#".
    std::wstring host, path;
    bool inPath = false;
    for (std::size_t i = http + 7; i < f.Url.size() && f.Url[i] != L'?' && f.Url[i] != L'#'; ++i) {
      if (f.Url[i] == L'/') inPath = true;
      if (inPath)
        path += f.Url[i];
      else
        host += lower[i];
    }
    std::wstring folder = host + path;
    if (!path.empty()) folder = host + path.substr(0, path.rfind(L'/'));
    if (!folder.empty() && folder != link) add(folder, Classify(folder, s.ExceptionOrganizations));
  }

  // The neighbour rule, and besides it: an entry holding the text of any protected entry of
  // its list is protected where it lies; the marker of an empty link (the list's bare prefix,
  // which every entry holds) protects only through the neighbour rule.
  // The reason: the neighbour names a favourite when its text is one of the list's markers.
  auto file = [&](SortedList& list, const std::wstring& text, const std::wstring& bare, int i,
                  Reason unprotected) {
    const std::vector<std::wstring>& markers = &list == &visit ? visitMarkers : cacheMarkers;
    int p = list.Insert(text, i);
    if (p > 0 && Contains(text, list.v_[static_cast<std::size_t>(p - 1)].Text)) {
      const std::wstring& neighbour = list.v_[static_cast<std::size_t>(p - 1)].Text;
      why[static_cast<std::size_t>(i)] =
          std::find(markers.begin(), markers.end(), neighbour) != markers.end()
              ? Reason::NeighbourFavorite
              : Reason::NeighbourEntry;
      list.v_.erase(list.v_.begin() + p);
      return;
    }
    why[static_cast<std::size_t>(i)] = unprotected;
    for (const auto& e : list.v_)
      if (e.Tag != 0 && e.Text != bare && Contains(text, e.Text)) {
        list.v_[static_cast<std::size_t>(p)].Tag = 1;
        why[static_cast<std::size_t>(i)] = Reason::FavoriteInIt;
      }
  };
  const std::wstring historyPrefix = L"Visited: " + prefix + L"http://";
  auto normal = [&](SortedList& list, std::vector<std::wstring>& old, const UrlCacheEntry& e,
                    int i) {
    const bool history = &list == &visit;
    if (s.Has(DeleteOldCaches) && in.CacheCutoff > e.LastAccessTime) {
      old.push_back(e.SourceUrl);
      why[static_cast<std::size_t>(i)] = Reason::OlderThanCutoff;
    } else {
      file(list, e.SourceUrl, history ? historyPrefix : L"http://", i,
           history ? Reason::HistoryOfNoFavorite : Reason::NoFavorite);
    }
    if (history && !s.Has(DeleteHistory)) why[static_cast<std::size_t>(i)] = Reason::HistoryOff;
  };
  for (int i = 0; i < static_cast<int>(in.Cache.size()); ++i) {
    const UrlCacheEntry& e = in.Cache[static_cast<std::size_t>(i)];
    const std::wstring& u = e.SourceUrl;
    Reason& r = why[static_cast<std::size_t>(i)];
    bool isCookie =
        e.EntryType == 0x100000 || (e.EntryType != 0x200000 && !Contains(u, L"http://") &&
                                    !Contains(u, L"Visited: ") && Contains(u, L"Cookie:"));
    // One branch per rule, as the rules are listed, even where two file alike.
    if (isCookie) {
      const bool byAge = s.Has(DeleteOldCookies), byExpiry = s.Has(DeleteExpiredCookies);
      if (byAge && in.CookieCutoff > e.LastAccessTime) {
        cookie.push_back(u);
        r = Reason::UnusedCookie;
      } else if (byExpiry && e.ExpireTime != 0 && in.NowTime > e.ExpireTime) {
        cookie.push_back(u);
        r = Reason::ExpiredCookie;
      } else {
        r = byAge && byExpiry ? Reason::CookieRecentAndNotExpired
            : byAge           ? Reason::CookieRecent
            : byExpiry        ? Reason::CookieNotExpired
                              : Reason::CookiesOff;
      }
    } else if (e.EntryType == 0x200000) {  // NOLINT(bugprone-branch-clone)
      normal(visit, oldVisit, e, i);
    } else if (Contains(u, L"http://")) {
      normal(cache, other, e, i);
    } else if (Contains(u, L"Visited: ")) {
      normal(visit, oldVisit, e, i);
    } else {
      other.push_back(u);
      r = s.Has(DeleteOldCaches) ? Reason::OtherKind : Reason::OtherKindKept;
    }
  }

  auto widen = [&](SortedList& list, const std::wstring& pre) {
    std::vector<SortedList::Entry> exceptions;
    for (const auto& root : url.v_) {
      if (root.Tag != 1 && root.Tag != 2) continue;
      std::wstring pattern =
          pre + L"*" +
          (root.Tag == 1 ? root.Text.substr(std::min<std::size_t>(3, root.Text.size()))
                         : root.Text) +
          L"*";
      for (int i = static_cast<int>(list.v_.size()) - 1; i >= 0; --i) {
        const SortedList::Entry entry = list.v_[static_cast<std::size_t>(i)];
        if (!MatchesWildcard(entry.Text, pattern, CaseMode::Sensitive)) continue;
        if (entry.Source >= 0) {
          Reason& r = why[static_cast<std::size_t>(entry.Source)];
          if (r == Reason::NoFavorite || r == Reason::HistoryOfNoFavorite) r = Reason::RootLink;
        }
        if (testing::IsExceptionServerLiteral(entry.Text, s.ExceptionServerStrings))
          exceptions.push_back(entry);
        list.v_.erase(list.v_.begin() + i);
      }
    }
    // Back at the end, as protected as they were.
    for (const auto& e : exceptions)
      list.v_[static_cast<std::size_t>(list.Insert(e.Text))].Tag = e.Tag;
  };
  auto deleteListed = [&](const SortedList& list) {
    for (const auto& e : list.v_)
      if (e.Tag == 0) deletes.push_back(e.Text);
  };

  if (s.Has(RootLinksIncludeSubServers)) widen(cache, L"http://");
  deleteListed(cache);
  if (s.Has(DeleteOldCaches)) deletes.insert(deletes.end(), other.begin(), other.end());
  if (s.Has(DeleteHistory)) {
    if (s.Has(RootLinksIncludeSubServers)) widen(visit, L"Visited: " + prefix + L"http://");
    deleteListed(visit);
    if (s.Has(DeleteOldCaches)) deletes.insert(deletes.end(), oldVisit.begin(), oldVisit.end());
  }
  if (s.Has(DeleteExpiredCookies) || s.Has(DeleteOldCookies))
    deletes.insert(deletes.end(), cookie.begin(), cookie.end());
  // An entry kept by its own rule still goes when an exception put back untagged has its
  // address: the cache's delete takes the address.
  for (std::size_t i = 0; i < in.Cache.size(); ++i)
    if (!Deletes(why[i]) &&
        std::find(deletes.begin(), deletes.end(), in.Cache[i].SourceUrl) != deletes.end())
      why[i] = Reason::ExceptionServer;
  if (reasons) *reasons = why;
  return deletes;
}

}  // namespace wisket::model
