// What a preview's record costs over the decisions themselves, for caches of 100,000 and
// 1,000,000 entries (the survey benchmark's cache, 1,000 favourites, a third of them root
// links): the survey and the widening without a record and with one, then the report table
// made over the record, sorted by every column, filtered and searched.
//
// The record keeps its rows and addresses in a scratch file mapped into memory, as the Windows
// program does (bench/file_scratch.h): they are the system's file cache, not the heap.
//
// Printed at the end: the record's and the table's time against the decisions' own, the
// slowest sort, the bytes per entry the record adds to the survey's heap peak, the bytes per
// entry of its scratch file (its rows and addresses), and the table's orders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/counting_allocator.h"
#include "bench/file_scratch.h"
#include "bench/survey_cache.h"
#include "bench/survey_run.h"
#include "doubles/memory_platform.h"
#include "engine/cache_survey.h"
#include "engine/deletion.h"
#include "engine/report_table.h"
#include "engine/run_record.h"
#include "engine/widening.h"

namespace wisket {
namespace {

using bench::Host;
using bench::KeySizedCollation;
using bench::kFavorites;
using bench::MakeCache;
using bench::SurveyRun;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
  double decide = 1e9, decideRecorded = 1e9, table = 1e9;
  double sorts[kReportColumns] = {};
  double filter = 0, search = 0;
  double peakPlain = 0, peakRecorded = 0, tableBytes = 0;
  double scratchBytes = 0, heapChunkBytes = 0;
};
std::map<int, Figures> gFigures;

// One preview's decisions over the cache, with or without a record; the survey's and the
// widening's time, and the peak the run allocated.
double Decide(const bench::Cache& cache, RunRecord* record, double& peak) {
  const std::size_t base = bench::StartCounting();
  SurveyRun<KeySizedCollation> setup(cache.entries);
  setup.cfg.ExceptionServerStrings = L"img|news";
  RunState& state = setup.state;
  state.Record = record;
  state.Preview = true;
  for (int f = 0; f < kFavorites; ++f) {
    const std::wstring host = Host(f * 3);
    state.lstUrl.SetTag(state.lstUrl.Insert(host), host.rfind(L"www.", 0) == 0 ? WwwRoot : 0);
    setup.Protect(host);
    if (record)
      record->AddFavorite(L"C:\\Fav\\" + std::to_wstring(f) + L".url", L"http://" + host + L"/",
                          host, L"http://" + host, L"Visited: user@http://" + host);
  }
  RunContext run = setup.Context();
  const auto t0 = Clock::now();
  SurveyCache(run);
  WidenRootLinks(run, kNormalCacheEntry);
  WidenRootLinks(run, kUrlHistoryCacheEntry);
  const double seconds = Since(t0);
  DeleteListed(run, state.lstCache, state.colOther->Count());
  peak = static_cast<double>(bench::gPeak.load() - base);
  return seconds;
}

void BM_Record(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const bench::Cache& cache = MakeCache(n);
  Figures& f = gFigures[n];
  for (auto _ : st) {
    for (int round = 0; round < 3; ++round) {
      double peak = 0;
      f.decide = std::min(f.decide, Decide(cache, nullptr, peak));
      f.peakPlain = peak;
      RunRecord record(true, std::make_unique<bench::FileScratch>());
      f.decideRecorded = std::min(f.decideRecorded, Decide(cache, &record, peak));
      f.peakRecorded = peak;
      f.scratchBytes = static_cast<double>(record.ScratchBytes());
      f.heapChunkBytes = static_cast<double>(record.ChunkBytes() - record.ScratchBytes());

      testing::MemoryShell shell;
      const std::size_t base = bench::StartCounting();
      auto t0 = Clock::now();
      std::unique_ptr<ReportTable> table = MakeReportTable(shell, record);
      f.table = std::min(f.table, Since(t0));
      f.tableBytes = static_cast<double>(bench::gLive.load() - base);
      benchmark::DoNotOptimize(table->Summary());
      for (int c = 0; c < kReportColumns; ++c) {
        t0 = Clock::now();
        table->Sort(static_cast<ReportColumn>(c), c % 2 == 0);
        f.sorts[c] = round == 0 ? Since(t0) : std::min(f.sorts[c], Since(t0));
      }
      t0 = Clock::now();
      table->Show(ReportFilter::Deleted, L"");
      f.filter = Since(t0);
      t0 = Clock::now();
      table->Show(ReportFilter::All, L"favorite 7");
      f.search = Since(t0);
      st.counters["rows"] = static_cast<double>(record.Count());
      st.counters["found"] = static_cast<double>(table->Rows());
    }
  }
}

BENCHMARK(BM_Record)->Name("record")->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace wisket

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* kNames[] = {"address", "kind", "size", "last used", "action", "reason"};
  for (const auto& [n, f] : wisket::gFigures) {
    std::printf("\n%d entries\n", n);
    std::printf("  decisions alone          %8.3f s\n", f.decide);
    std::printf("  decisions with record    %8.3f s\n", f.decideRecorded);
    std::printf("  report table             %8.3f s\n", f.table);
    std::printf("  record + table over the decisions alone: %.2fx (goal at most 1.5x)\n",
                (f.decideRecorded - f.decide + f.table) / f.decide);
    double slowest = 0;
    for (int c = 0; c < wisket::kReportColumns; ++c) {
      std::printf("  sort by %-10s       %8.3f s\n", kNames[c], f.sorts[c]);
      slowest = std::max(slowest, f.sorts[c]);
    }
    std::printf("  slowest sort %.3f s (goal at most 1 s)\n", slowest);
    std::printf("  filter deleted %.3f s, search %.3f s\n", f.filter, f.search);
    std::printf("  heap bytes per entry over the survey's peak: %.1f (goal at most 16)\n",
                (f.peakRecorded - f.peakPlain) / n);
    std::printf("  scratch file (rows and addresses): %.1f bytes per entry, %.1f on the heap\n",
                f.scratchBytes / n, f.heapChunkBytes / n);
    std::printf("  the table's orders: %.1f bytes per entry\n", f.tableBytes / n);
  }
  return 0;
}
