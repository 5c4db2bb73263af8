#include "engine/cache_survey.h"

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

// The neighbour rule: an entry that contains the entry sorted directly before it at the moment
// it arrives is taken out again, so whatever lies under a protected marker is never deleted.
void InsertWithNeighbourRule(WorkingList& list, const std::wstring& url) {
  const std::int32_t p = list.Insert(url);
  if (p > 0 && url.find(list.TextAt(p - 1)) != std::wstring::npos) list.RemoveAt(p);
}

void AddNormalEntry(RunContext& run, const UrlCacheEntry& entry, const std::wstring& url) {
  RunState& s = run.State;
  if (run.Config.Has(DeleteOldCaches) && s.CacheCutoff > entry.LastAccessTime) {
    s.colOther->Add(url);
    return;
  }
  InsertWithNeighbourRule(s.lstCache, url);
}

void AddHistoryEntry(RunContext& run, const UrlCacheEntry& entry, const std::wstring& url) {
  RunState& s = run.State;
  if (run.Config.Has(DeleteOldCaches) && s.CacheCutoff > entry.LastAccessTime) {
    s.colOldVisit->Add(url);
    return;
  }
  InsertWithNeighbourRule(s.lstVisit, url);
}

void AddCookieEntry(RunContext& run, const UrlCacheEntry& entry, const std::wstring& url) {
  RunState& s = run.State;
  // One branch per setting, each its own rule, though both delete the cookie.
  // NOLINTNEXTLINE(bugprone-branch-clone)
  if (run.Config.Has(DeleteOldCookies) && s.CookieCutoff > entry.LastAccessTime) {
    s.colCookie->Add(url);
  } else if (run.Config.Has(DeleteExpiredCookies) && s.NowTime > entry.ExpireTime) {
    s.colCookie->Add(url);
  }
}

// The exact type codes decide first; only then the URL's text, in this order, so a history
// entry of another type that holds "http://" is filed as a normal entry. The branches that
// file alike stay apart, since that order is the rule.
void FileEntry(RunContext& run, const UrlCacheEntry& entry) {
  const std::wstring& url = entry.SourceUrl;
  if (entry.EntryType == kCookieCacheEntry) {  // NOLINT(bugprone-branch-clone)
    AddCookieEntry(run, entry, url);
  } else if (entry.EntryType == kUrlHistoryCacheEntry) {  // NOLINT(bugprone-branch-clone)
    AddHistoryEntry(run, entry, url);
  } else if (url.find(L"http://") != std::wstring::npos) {
    AddNormalEntry(run, entry, url);
  } else if (url.find(kVisitedMarker) != std::wstring::npos) {
    AddHistoryEntry(run, entry, url);
  } else if (url.find(L"Cookie:") != std::wstring::npos) {
    AddCookieEntry(run, entry, url);
  } else {
    run.State.colOther->Add(url);
  }
}

}  // namespace

std::uint64_t NowFileTime(Clock& clock) {
  const std::optional<std::uint64_t> local = clock.SystemTimeToFileTime(clock.LocalTime());
  if (!local) return 0;
  return clock.LocalFileTimeToFileTime(*local).value_or(*local);
}

std::uint64_t DaysAgoFileTime(Clock& clock, std::int16_t days) {
  const SystemTime now = clock.LocalTime();
  std::int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(DaysFromCivil(now.Year, now.Month, now.Day) - days, year, month, day);
  if (year < 1 || year > 0xFFFF) return 0;
  SystemTime then;
  then.Year = static_cast<std::uint16_t>(year);
  then.Month = static_cast<std::uint16_t>(month);
  then.Day = static_cast<std::uint16_t>(day);
  then.Hour = now.Hour;
  then.Minute = now.Minute;
  return clock.SystemTimeToFileTime(then).value_or(0);
}

void SurveyCache(RunContext& run) {
  RunState& s = run.State;
  Clock& clock = run.Sys.Time;
  s.NowTime = NowFileTime(clock);
  s.CacheCutoff = DaysAgoFileTime(clock, static_cast<std::int16_t>(run.Config.CacheDays));
  s.CookieCutoff = DaysAgoFileTime(clock, static_cast<std::int16_t>(run.Config.CookieDays));

  UrlCache& cache = run.Sys.Cache;
  UrlCacheEntry entry;
  std::uint32_t filed = 0;
  for (bool more = cache.FindFirst(entry); more; more = cache.FindNext(entry)) {
    FileEntry(run, entry);
    if (++filed % 8 == 0) {
      s.ProgressBar.Working(8);
      run.View.ProcessPendingEvents();
    }
  }
  cache.FindClose();
}

}  // namespace wisket
