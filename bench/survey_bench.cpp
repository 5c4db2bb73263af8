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

#include "bench/counting_allocator.h"
#include "bench/survey_cache.h"
#include "bench/survey_run.h"
#include "doubles/memory_platform.h"
#include "engine/cache_survey.h"
#include "engine/deletion.h"

// ---- counting allocator ----------------------------------------------------------------

using wisket::bench::gLive;
using wisket::bench::gPeak;

namespace wisket {
namespace {

using bench::Cache;
using bench::CpuSeconds;
using bench::Host;
using bench::KeySizedCollation;
using bench::kFavorites;
using bench::MakeCache;
using bench::SurveyRun;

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
      SurveyRun<Coll> setup(cache.entries);
      for (int f = 0; f < kFavorites; ++f) setup.Protect(Host(f * 3));
      RunContext run = setup.Context();
      RunState& state = setup.state;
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
      st.counters["deletes"] = static_cast<double>(setup.bc.deletes);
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
