// Root-link widening, one pass versus the scan per root, over cache lists of 10,000 to 1,000,000
// entries and 10 to 1,000 root favourites. Each measured run gets freshly built lists (the
// widening empties them); only the widening itself is timed.
//
// The per-root scan costs roots x entries wildcard matches. Where that would take more than a
// few seconds it is timed over the first few roots only and scaled up to all of them: each root
// scans the whole list again, so its cost per root barely changes from root to root. Such rows
// are marked "extrapolated" in the summary printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "doubles/memory_platform.h"
#include "engine/widening.h"
#include "oracles/widening_oracle.h"

namespace wisket {
namespace {

constexpr int kDomains = 5000;          // entries spread over this many sites
constexpr double kLiteralBudget = 2e7;  // root x entry matches timed in full
constexpr int kExtrapolatedRoots = 10;  // roots timed when the budget is exceeded

// The fixed parts of one run, kept alive across its phases.
struct World {
  testing::MemoryPlatform p;
  Settings settings;
  RunState state{p.collation};
  testing::RecordingView view;
  RunContext run{settings, state, p.sys, view};
  World() {
    view.recordEvents = false;
    view.recordDrawing = false;
    state.ProgressBar.hDC(&view);
    state.LoginPrefix = L"me@";
    settings.ExceptionServerStrings = L"members|ads";
  }
};

std::wstring Domain(int k) { return L"site" + std::to_wstring(k) + L".com"; }

// Roots at evenly spread sites, half "www." roots and half bare domains, with as many ordinary
// (non-root) links mixed in.
void FillRoots(WorkingList& urls, int roots) {
  for (int i = 0; i < roots; ++i) {
    const int k = static_cast<int>(static_cast<long long>(i) * kDomains / roots);
    if (i % 2 == 0)
      urls.SetTag(urls.Insert(L"www." + Domain(k)), WwwRoot);
    else
      urls.SetTag(urls.Insert(Domain(k)), BareDomainRoot);
    urls.Insert(L"www." + Domain(k + 1) + L"/news");
  }
}

// Cache URLs of about 50 characters on a handful of servers per site; a few personal pages and
// servers named by the exception strings, so the exception path is exercised too.
void FillEntries(WorkingList& list, int entries) {
  static const wchar_t* const kServers[] = {L"www.",     L"img.",    L"cdn1.", L"cdn2.",
                                            L"members.", L"static.", L"ads.",  L""};
  std::mt19937 rng(7);
  for (int i = 0; i < entries; ++i) {
    const int k = static_cast<int>(rng() % kDomains);
    std::wstring url = L"http://";
    url += kServers[rng() % 8];
    url += Domain(k);
    url += rng() % 50 == 0 ? L"/~user/" : L"/images/";
    url += std::to_wstring(rng() % 100000) + L".gif";
    list.Insert(url);
  }
}

struct Timing {
  double seconds = 0;
  bool extrapolated = false;
};
std::map<std::pair<int, int>, Timing> g_fast, g_literal;

void BM_Widen(benchmark::State& st, int entries, int roots, bool literal) {
  const bool partial = literal && static_cast<double>(entries) * roots > kLiteralBudget;
  const int timedRoots = partial ? kExtrapolatedRoots : roots;
  double total = 0;
  for (auto _ : st) {
    World w;
    FillRoots(w.state.lstUrl, roots);
    if (partial) {
      // Keep the first timed roots only: the rest become ordinary links.
      int seen = 0;
      for (std::int32_t i = 0; i < w.state.lstUrl.Count(); ++i)
        if (w.state.lstUrl.TagAt(i) != NoRootLink && ++seen > timedRoots)
          w.state.lstUrl.SetTag(i, NoRootLink);
    }
    FillEntries(w.state.lstCache, entries);
    const auto start = std::chrono::steady_clock::now();
    if (literal)
      testing::WidenRootLinksLiteral(w.run, kNormalCacheEntry);
    else
      WidenRootLinks(w.run, kNormalCacheEntry);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    st.SetIterationTime(s);
    total += s;
    if (!partial) st.counters["left"] = w.state.lstCache.Count();
  }
  const double perRun = total / static_cast<double>(st.iterations());
  Timing t{partial ? perRun * roots / timedRoots : perRun, partial};
  st.counters["ns/entry"] = t.seconds * 1e9 / entries;  // for all roots, extrapolated or not
  (literal ? g_literal : g_fast)[{entries, roots}] = t;
}

void PrintSummary() {
  std::printf("\n%10s %6s %12s %14s %10s\n", "entries", "roots", "one pass", "scan per root",
              "ratio");
  for (const auto& [key, fast] : g_fast) {
    auto it = g_literal.find(key);
    if (it == g_literal.end()) continue;
    const Timing& lit = it->second;
    std::printf("%10d %6d %10.4f s %12.3f s %9.0fx%s\n", key.first, key.second, fast.seconds,
                lit.seconds, lit.seconds / fast.seconds,
                lit.extrapolated ? "  (scan per root extrapolated)" : "");
  }
}

}  // namespace
}  // namespace wisket

int main(int argc, char** argv) {
  using namespace wisket;
  for (int entries : {10000, 100000, 1000000}) {
    for (int roots : {10, 100, 1000}) {
      for (bool literal : {false, true}) {
        const int iterations = entries >= 1000000 || (literal && roots >= 100) ? 1 : 3;
        const std::string name = std::string(literal ? "ScanPerRoot" : "OnePass") +
                                 "/entries:" + std::to_string(entries) +
                                 "/roots:" + std::to_string(roots);
        benchmark::RegisterBenchmark(name.c_str(), BM_Widen, entries, roots, literal)
            ->UseManualTime()
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
