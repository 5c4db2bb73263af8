#include "engine/cache_survey.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wisket {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

constexpr std::int32_t kProtected = 1;

// The texts that protect a list's entries: its protected entries (the favourites' markers) as
// the survey finds them; the survey itself adds only entries to delete, so the set stays fixed.
//
// Whether a text contains any of them is answered by one search over the text for the prefix
// they all share ("http://" in the cache list) and, at each place it occurs, a look among the
// texts in code order. With every text that begins with a shorter one left out (the shorter one
// spares whatever the longer would), the only text that can begin at that place is the greatest
// one not after the rest of the entry; the few characters after the prefix pick, by a hash, the
// run of texts it must lie in. Entries almost always hold the prefix once, so this costs about
// one hash and one comparison per entry however many favourites there are.
//
// The marker of a favourite with an empty link is the bare prefix of the list, which every entry
// of the list holds; it is left out, or one such favourite would keep the whole cache. It still
// meets the entries that sort directly after it, as any marker does.
class ProtectedTexts {
 public:
  ProtectedTexts(const WorkingList& list, const std::wstring& emptyLinkMarker) {
    list.ForEach([&](std::int32_t, const std::wstring& text, std::int32_t tag) {
      if (tag != 0 && text != emptyLinkMarker) texts_.push_back(text);
    });
    std::sort(texts_.begin(), texts_.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (kept > 0 && texts_[i].compare(0, texts_[kept - 1].size(), texts_[kept - 1]) == 0)
        continue;
      if (i != kept) texts_[kept] = std::move(texts_[i]);
      ++kept;
    }
    texts_.resize(kept);
    if (texts_.empty()) return;
    const std::wstring& first = texts_.front();
    const std::wstring& last = texts_.back();
    while (prefix_ < first.size() && prefix_ < last.size() && first[prefix_] == last[prefix_])
      ++prefix_;
    key_ = kMaxKeyChars;
    for (const std::wstring& t : texts_) key_ = std::min(key_, t.size() - prefix_);
    for (std::size_t i = 0; i < texts_.size();) {
      const std::wstring_view key = Key(texts_[i]);
      std::size_t end = i + 1;
      while (end < texts_.size() && Key(texts_[end]) == key) ++end;
      runs_.emplace(key, std::make_pair(i, end));
      const std::size_t bit = Mix(key) % kFilterBits;
      filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
      i = end;
    }
  }

  // The protected text `text` holds, or null.
  const std::wstring* FindIn(const std::wstring& text) const {
    if (texts_.empty()) return nullptr;
    const std::wstring_view whole(text);
    for (std::size_t at = whole.find(Prefix()); at != std::wstring_view::npos;
         at = whole.find(Prefix(), at + 1)) {
      const std::wstring_view rest = whole.substr(at);
      if (rest.size() < prefix_ + key_) break;  // nor will any later place hold a text
      const std::wstring_view key = Key(rest);
      const std::size_t bit = Mix(key) % kFilterBits;
      if (!(filter_[bit / 64] >> (bit % 64) & 1)) continue;  // no text has this key
      const auto run = runs_.find(key);
      if (run == runs_.end()) continue;
      const auto begin = texts_.begin() + static_cast<std::ptrdiff_t>(run->second.first);
      const auto end = texts_.begin() + static_cast<std::ptrdiff_t>(run->second.second);
      const auto after = std::upper_bound(
          begin, end, rest, [](std::wstring_view r, const std::wstring& t) { return r < t; });
      if (after == begin) continue;
      const std::wstring& candidate = *std::prev(after);
      if (rest.substr(0, candidate.size()) == candidate) return &candidate;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kMaxKeyChars = 16;
  // One bit per hash of a key, so that most entries, which hold no protected text, are answered
  // from a small table that stays in the processor's cache, without touching the texts.
  static constexpr std::size_t kFilterBits = 1 << 16;

  static std::size_t Mix(std::wstring_view key) {
    std::uint32_t h = 2166136261u;
    for (wchar_t c : key) h = (h ^ static_cast<std::uint32_t>(c)) * 16777619u;
    return h;
  }

  std::wstring_view Prefix() const {
    const std::wstring_view first = texts_.front();
    return first.substr(0, prefix_);
  }
  std::wstring_view Key(std::wstring_view text) const { return text.substr(prefix_, key_); }

  std::vector<std::wstring> texts_;  // code order, none the beginning of another
  std::size_t prefix_ = 0;           // how many characters they all begin with alike
  std::size_t key_ = 0;              // how many after those pick a run (all texts have them)
  std::unordered_map<std::wstring_view, std::pair<std::size_t, std::size_t>> runs_;
  std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(kFilterBits / 64);
};

struct Protection {
  ProtectedTexts Cache;
  ProtectedTexts Visit;
  // The favourites walk stopped at its bound: a favourite past it may protect any entry, so
  // every entry that only the favourites decide about is kept, as a protected one is.
  bool FavoritesNotAllRead = false;
};

// The neighbour rule: an entry that contains the entry sorted directly before it at the moment
// it arrives is taken out again, so whatever lies under a protected marker is never deleted.
// That alone misses an entry under a marker when another entry sorts between them (a case or
// hyphen variant of the address), so an entry that contains any protected text is spared too,
// wherever it sorts. It stays in the list, protected, rather than leaving it: the neighbour
// rule must go on seeing the entries it always saw, or an entry it spared before could lose its
// neighbour and be deleted.
void InsertWithNeighbourRule(WorkingList& list, const ProtectedTexts& protectedTexts,
                             bool favoritesNotAllRead, const UrlCacheEntry& entry,
                             RunRecord* record, EntryKind kind, Reason unprotected) {
  const std::wstring& url = entry.SourceUrl;
  const std::int32_t p = list.Insert(url);
  if (p > 0) {
    const std::wstring neighbour = list.TextAt(p - 1);
    if (url.find(neighbour) != std::wstring::npos) {
      list.RemoveAt(p);
      if (record) record->Neighbour(entry, kind, neighbour);
      return;
    }
  }
  if (const std::wstring* held = protectedTexts.FindIn(url)) {
    list.SetTag(p, kProtected);
    if (record) record->Protected(entry, kind, *held);
  } else if (favoritesNotAllRead) {
    list.SetTag(p, kProtected);
    if (record) record->Entry(entry, kind, Reason::FavoritesNotAllRead);
  } else if (record) {
    record->Entry(entry, kind, unprotected);
  }
}

void AddNormalEntry(RunContext& run, const Protection& protection, const UrlCacheEntry& entry,
                    const std::wstring& url) {
  RunState& s = run.State;
  if (run.Config.Has(DeleteOldCaches) && s.CacheCutoff > entry.LastAccessTime) {
    s.colOther->Add(url);
    if (s.Record) s.Record->Entry(entry, EntryKind::Temporary, Reason::OlderThanCutoff);
    return;
  }
  InsertWithNeighbourRule(s.lstCache, protection.Cache, protection.FavoritesNotAllRead, entry,
                          s.Record, EntryKind::Temporary, Reason::NoFavorite);
}

// With the history option off the history passes never run, so whatever the survey files, a
// history entry stays, for that reason alone.
void AddHistoryEntry(RunContext& run, const Protection& protection, const UrlCacheEntry& entry,
                     const std::wstring& url) {
  RunState& s = run.State;
  const bool passesRun = run.Config.Has(DeleteHistory);
  RunRecord* decides = passesRun ? s.Record : nullptr;
  if (run.Config.Has(DeleteOldCaches) && s.CacheCutoff > entry.LastAccessTime) {
    s.colOldVisit->Add(url);
    if (decides) decides->Entry(entry, EntryKind::History, Reason::OlderThanCutoff);
  } else {
    InsertWithNeighbourRule(s.lstVisit, protection.Visit, protection.FavoritesNotAllRead, entry,
                            decides, EntryKind::History, Reason::HistoryOfNoFavorite);
  }
  if (s.Record && !passesRun) s.Record->Entry(entry, EntryKind::History, Reason::HistoryOff);
}

Reason KeptCookie(const Settings& config) {
  const bool old = config.Has(DeleteOldCookies), expired = config.Has(DeleteExpiredCookies);
  if (old && expired) return Reason::CookieRecentAndNotExpired;
  if (old) return Reason::CookieRecent;
  return expired ? Reason::CookieNotExpired : Reason::CookiesOff;
}

void AddCookieEntry(RunContext& run, const UrlCacheEntry& entry, const std::wstring& url) {
  RunState& s = run.State;
  // One branch per setting, each its own rule, though both delete the cookie.
  // NOLINTNEXTLINE(bugprone-branch-clone)
  if (run.Config.Has(DeleteOldCookies) && s.CookieCutoff > entry.LastAccessTime) {
    s.colCookie->Add(url);
    if (s.Record) s.Record->Entry(entry, EntryKind::Cookie, Reason::UnusedCookie);
  } else if (run.Config.Has(DeleteExpiredCookies) && entry.ExpireTime != 0 &&
             s.NowTime > entry.ExpireTime) {
    // An ExpireTime of 0 means the cache recorded none (Wine stores every cookie so), not an
    // expiry long past: such a cookie goes only by its age.
    s.colCookie->Add(url);
    if (s.Record) s.Record->Entry(entry, EntryKind::Cookie, Reason::ExpiredCookie);
  } else if (s.Record) {
    s.Record->Entry(entry, EntryKind::Cookie, KeptCookie(run.Config));
  }
}

// The exact type codes decide first; only then the URL's text, in this order, so a history
// entry of another type that holds "http://" is filed as a normal entry. The branches that
// file alike stay apart, since that order is the rule.
void FileEntry(RunContext& run, const Protection& protection, const UrlCacheEntry& entry) {
  const std::wstring& url = entry.SourceUrl;
  if (entry.EntryType == kCookieCacheEntry) {  // NOLINT(bugprone-branch-clone)
    AddCookieEntry(run, entry, url);
  } else if (entry.EntryType == kUrlHistoryCacheEntry) {  // NOLINT(bugprone-branch-clone)
    AddHistoryEntry(run, protection, entry, url);
  } else if (url.find(L"http://") != std::wstring::npos) {
    AddNormalEntry(run, protection, entry, url);
  } else if (url.find(kVisitedMarker) != std::wstring::npos) {
    AddHistoryEntry(run, protection, entry, url);
  } else if (url.find(L"Cookie:") != std::wstring::npos) {
    AddCookieEntry(run, entry, url);
  } else {
    run.State.colOther->Add(url);
    if (RunRecord* record = run.State.Record)
      record->Entry(entry, EntryKind::Other,
                    run.Config.Has(DeleteOldCaches) ? Reason::OtherKind : Reason::OtherKindKept);
  }
}

}  // namespace

std::uint64_t NowFileTime(Clock& clock) {
  const std::optional<std::uint64_t> local = clock.SystemTimeToFileTime(clock.LocalTime());
  if (!local) return 0;
  return clock.LocalFileTimeToFileTime(*local).value_or(*local);
}

namespace {

// The local date and time `days` calendar days back, to the minute; false when out of range.
bool DaysAgo(Clock& clock, std::int16_t days, SystemTime& then) {
  const SystemTime now = clock.LocalTime();
  std::int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(DaysFromCivil(now.Year, now.Month, now.Day) - days, year, month, day);
  if (year < 1 || year > 0xFFFF) return false;
  then = SystemTime{};
  then.Year = static_cast<std::uint16_t>(year);
  then.Month = static_cast<std::uint16_t>(month);
  then.Day = static_cast<std::uint16_t>(day);
  then.Hour = now.Hour;
  then.Minute = now.Minute;
  return true;
}

}  // namespace

std::uint64_t DaysAgoFileTime(Clock& clock, std::int16_t days) {
  SystemTime then;
  if (!DaysAgo(clock, days, then)) return 0;
  return clock.SystemTimeToFileTime(then).value_or(0);
}

// The entries' times are UTC. Read unconverted, the local reading lies the zone's bias off: east
// of UTC the cutoff comes that many hours late and deletes what was used within the days kept.
// Converted by the zone's rule for the cutoff's own date (a change of summer time in between
// does not move it), and the earlier of the two taken, no entry goes before the days to keep
// have passed in the user's own time, and none is deleted that the plain reading kept.
std::uint64_t CutoffFileTime(Clock& clock, std::int16_t days) {
  SystemTime then;
  if (!DaysAgo(clock, days, then)) return 0;
  const std::optional<std::uint64_t> literal = clock.SystemTimeToFileTime(then);
  if (!literal) return 0;
  const std::optional<std::uint64_t> utc = clock.LocalTimeToUtc(then);
  return utc ? std::min(*literal, *utc) : *literal;
}

void SurveyCache(RunContext& run) {
  RunState& s = run.State;
  Clock& clock = run.Sys.Time;
  s.NowTime = NowFileTime(clock);
  s.CacheCutoff = CutoffFileTime(clock, static_cast<std::int16_t>(run.Config.CacheDays));
  s.CookieCutoff = CutoffFileTime(clock, static_cast<std::int16_t>(run.Config.CookieDays));
  if (s.Record) s.Record->SetDays(run.Config.CacheDays, run.Config.CookieDays);

  const Protection protection{ProtectedTexts(s.lstCache, L"http://"),
                              ProtectedTexts(s.lstVisit, s.HistoryPrefix()),
                              s.FavoritesWalk.Bounded};
  UrlCache& cache = run.Sys.Cache;
  UrlCacheEntry entry;
  std::uint32_t filed = 0;
  for (bool more = cache.FindFirst(entry); more; more = cache.FindNext(entry)) {
    FileEntry(run, protection, entry);
    if (++filed % 8 == 0) s.ProgressBar.Working(8);
    StepDone(run);
  }
  cache.FindClose();
}

}  // namespace wisket
