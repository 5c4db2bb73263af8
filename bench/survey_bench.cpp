// The cache survey and the deletion pass over its result, for caches of 10,000 to 1,000,000
// entries: a few thousand sites, paths of several shapes, history, cookie, secure and ftp
// entries mixed in, and 1,000 favourites' protected markers in both lists before the survey.
//
// Time is per entry. Memory is the peak of everything the core allocates during the run (the
// lists, the collections, the fetched records), measured with a counting operator new, per
// entry and against the URLs' own size (one byte per character, as the cache's ANSI text).
//
// Two collations: "keysized" makes keys of the size the platform's word-sort keys have for
// such URLs (two bytes per character plus a few level bytes; measured under Wine), the double's
// "memory" collation makes keys three times larger. The summary at the end prints the growth
// from 100,000 to 1,000,000 entries.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "engine/cache_survey.h"
#include "engine/deletion.h"

// ---- counting allocator ----------------------------------------------------------------

namespace {
std::atomic<std::size_t> gLive{0}, gPeak{0};
void Count(void* p) {
  if (!p) return;
  const std::size_t now = gLive += malloc_usable_size(p);
  std::size_t peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}
void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}
void Release(void* p) noexcept {
  if (!p) return;
  gLive -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace wisket {
namespace {

constexpr int kHosts = 3000;
constexpr int kFavorites = 1000;

// Keys the size of the platform's: two bytes per character of primary weight (case folded,
// "-" and "'" left out as word sort does), level separators, and three bytes per left-out
// character at the end.
class KeySizedCollation final : public Collation {
 public:
  std::string SortKey(const std::wstring& text) override {
    std::string key;
    key.reserve(text.size() * 2 + 6);
    for (wchar_t c : text) {
      if (c == L'-' || c == L'\'') continue;
      const std::uint32_t v = static_cast<std::uint32_t>(std::towlower(c)) + 2;
      key.push_back(static_cast<char>(v >> 8));
      key.push_back(static_cast<char>(v & 0xFF));
    }
    key += "\x01\x01\x01";
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == L'-' || text[i] == L'\'') {
        key.push_back(static_cast<char>(i >> 8));
        key.push_back(static_cast<char>(i & 0xFF));
        key.push_back(static_cast<char>(text[i]));
      }
    key.push_back('\0');
    return key;
  }
};

// A cache that hands out prepared records in order and only counts deletes.
class BenchCache final : public UrlCache {
 public:
  explicit BenchCache(const std::vector<UrlCacheEntry>& entries) : entries_(entries) {}
  bool FindFirst(UrlCacheEntry& e) override {
    next_ = 0;
    return FindNext(e);
  }
  bool FindNext(UrlCacheEntry& e) override {
    if (next_ >= entries_.size()) return false;
    e = entries_[next_++];
    return true;
  }
  void FindClose() override {}
  bool Delete(const std::wstring&) override {
    ++deletes;
    return true;
  }
  bool GetEntryInfo(const std::wstring&, UrlCacheEntry&) override { return false; }
  std::size_t deletes = 0;

 private:
  const std::vector<UrlCacheEntry>& entries_;
  std::size_t next_ = 0;
};

std::wstring Host(int h) {
  static const wchar_t* kShapes[] = {L"www.site%d.example.com", L"img%d.cdn.example.net",
                                     L"static.shop-%d.example.jp", L"news%d.example.org"};
  wchar_t buf[64];
  std::swprintf(buf, 64, kShapes[h % 4], h);
  return buf;
}

struct Cache {
  std::vector<UrlCacheEntry> entries;
  std::size_t urlChars = 0;
};

const Cache& MakeCache(int n) {
  static std::map<int, Cache> made;
  Cache& c = made[n];
  if (!c.entries.empty()) return c;
  std::mt19937 rng(n);
  const std::uint64_t now = 134100000000000000ULL;
  const std::uint64_t day = 864000000000ULL;
  c.entries.reserve(n);
  for (int i = 0; i < n; ++i) {
    const int host = static_cast<int>(rng() % kHosts);
    wchar_t path[96];
    switch (rng() % 4) {
      case 0:
        std::swprintf(path, 96, L"/images/%u/%02u/photo_%u.jpg", 2010 + rng() % 15, rng() % 12,
                      rng() % 100000);
        break;
      case 1:
        std::swprintf(path, 96, L"/js/app.%x.min.js", static_cast<unsigned>(rng()));
        break;
      case 2:
        std::swprintf(path, 96, L"/article/%u.html?page=%u", rng() % 1000000, rng() % 9);
        break;
      default:
        std::swprintf(path, 96, L"/css/theme-%u.css", rng() % 50);
        break;
    }
    UrlCacheEntry e;
    const unsigned kind = rng() % 100;
    if (kind < 68) {
      e.SourceUrl = L"http://" + Host(host) + path;
      e.EntryType = kNormalCacheEntry;
    } else if (kind < 83) {
      e.SourceUrl = L"https://" + Host(host) + path;
      e.EntryType = kNormalCacheEntry;
    } else if (kind < 93) {
      e.SourceUrl = L"Visited: user@http://" + Host(host) + path;
      e.EntryType = kUrlHistoryCacheEntry;
    } else if (kind < 98) {
      e.SourceUrl = L"Cookie:user@" + Host(host) + L"/";
      e.EntryType = kCookieCacheEntry;
    } else {
      e.SourceUrl = L"ftp://ftp." + Host(host) + L"/pub" + path;
      e.EntryType = kNormalCacheEntry;
    }
    e.LastAccessTime = now - (rng() % 60) * day;
    e.ExpireTime =
        now + (static_cast<std::int64_t>(rng() % 40) - 10) * static_cast<std::int64_t>(day);
    c.urlChars += e.SourceUrl.size();
    c.entries.push_back(std::move(e));
  }
  return c;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Result {
  double surveySeconds = 1e9, deleteSeconds = 1e9;
  double surveyCpuSeconds = 1e9;  // processor time, which other work on the machine disturbs less
  double peakBytes = 0;
  std::size_t urlChars = 0;
};
std::map<std::pair<int, int>, Result> gResults;  // (collation, entries)

template <typename Coll>
void BM_Survey(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const Cache& cache = MakeCache(n);
  Result& r = gResults[{std::is_same<Coll, KeySizedCollation>::value ? 0 : 1, n}];
  r.urlChars = cache.urlChars;
  for (auto _ : st) {
    st.PauseTiming();
    {
      const std::size_t base = gLive.load();
      gPeak = base;
      Coll collation;
      testing::MemoryPlatform mp;
      BenchCache bc(cache.entries);
      Platform sys{bc, mp.profiles, mp.files, mp.clock, collation, mp.ansi, mp.shell};
      mp.clock.now = {2025, 12, 0, 1, 12, 0, 0, 0};
      Settings cfg;
      cfg.Flags = 127;
      cfg.CacheDays = 30;
      cfg.CookieDays = 30;
      testing::RecordingView view;
      view.recordEvents = false;
      view.recordDrawing = false;
      RunState state(collation);
      state.ProgressBar.hDC(&view);
      state.colOther = std::make_unique<UrlCollection>();
      state.colOldVisit = std::make_unique<UrlCollection>();
      state.colCookie = std::make_unique<UrlCollection>();
      for (int f = 0; f < kFavorites; ++f) {
        const std::wstring host = Host(f * 3);
        state.lstCache.SetTag(state.lstCache.Insert(L"http://" + host), 1);
        state.lstVisit.SetTag(state.lstVisit.Insert(L"Visited: user@http://" + host), 1);
      }
      RunContext run{cfg, state, sys, view};
      st.ResumeTiming();
      const double c0 = CpuSeconds();
      auto t0 = std::chrono::steady_clock::now();
      SurveyCache(run);
      auto t1 = std::chrono::steady_clock::now();
      const double c1 = CpuSeconds();
      DeleteListed(run, state.lstCache, state.colOther->Count());
      DeleteOther(run, *state.colOther);
      DeleteListed(run, state.lstVisit, state.colOldVisit->Count());
      DeleteOther(run, *state.colOldVisit);
      DeleteCookies(run);
      auto t2 = std::chrono::steady_clock::now();
      st.PauseTiming();
      r.surveySeconds = std::min(r.surveySeconds, std::chrono::duration<double>(t1 - t0).count());
      r.surveyCpuSeconds = std::min(r.surveyCpuSeconds, c1 - c0);
      r.deleteSeconds = std::min(r.deleteSeconds, std::chrono::duration<double>(t2 - t1).count());
      r.peakBytes = static_cast<double>(gPeak.load() - base);
      st.counters["lstCache"] = state.lstCache.Count();
      st.counters["deletes"] = static_cast<double>(bc.deletes);
    }
    st.ResumeTiming();
  }
  st.counters["survey_ns_per_entry"] = r.surveySeconds * 1e9 / n;
  st.counters["delete_ns_per_entry"] = r.deleteSeconds * 1e9 / n;
  st.counters["peak_bytes_per_entry"] = r.peakBytes / n;
  st.counters["peak_over_url_bytes"] = r.peakBytes / static_cast<double>(cache.urlChars);
}

BENCHMARK(BM_Survey<KeySizedCollation>)
    ->Name("survey/keysized")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Survey<testing::MemoryCollation>)
    ->Name("survey/memory")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wisket

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-9s %9s %12s %12s %12s %11s %10s %9s\n", "collation", "entries", "survey ns/e",
              "survey CPU", "delete ns/e", "peak B/e", "peak/URL", "growth");
  for (int coll : {0, 1}) {
    for (const auto& [k, r] : wisket::gResults) {
      if (k.first != coll) continue;
      double growth = 0;
      auto prev = wisket::gResults.find({coll, k.second / 10});
      if (prev != wisket::gResults.end()) growth = r.surveySeconds / prev->second.surveySeconds;
      std::printf("%-9s %9d %12.0f %12.0f %12.0f %11.0f %10.2f %9s\n", coll ? "memory" : "keysized",
                  k.second, r.surveySeconds * 1e9 / k.second, r.surveyCpuSeconds * 1e9 / k.second,
                  r.deleteSeconds * 1e9 / k.second, r.peakBytes / k.second,
                  r.peakBytes / static_cast<double>(r.urlChars),
                  growth != 0 ? (std::to_string(growth).substr(0, 5) + "x").c_str() : "-");
    }
  }
  std::printf("(growth: survey time against a tenth of the entries; target at most 12x)\n");
  return 0;
}
