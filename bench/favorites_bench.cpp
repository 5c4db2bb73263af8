// The favourites phase with 1,000 favourites, half of them "www." roots, against the exception
// organisations of line 2: the two letters a settings file normally holds, and a line of 10 MB
// (about 1.7 million names of two to eight letters, and a variant where one name in a hundred
// holds a wildcard character). Times are per whole phase; the shortcuts are read from the
// in-memory folder, as the rest of the phase is.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "doubles/memory_platform.h"
#include "engine/favorite_links.h"

namespace wisket {
namespace {

constexpr int kFavorites = 1000;
constexpr std::size_t kLongLine = 10 * 1000 * 1000;

std::wstring LongLine(bool withWildcards) {
  std::mt19937 rng(11);
  std::wstring line;
  line.reserve(kLongLine + 16);
  while (line.size() < kLongLine) {
    if (!line.empty()) line += L'|';
    const int letters = 2 + static_cast<int>(rng() % 7);
    for (int i = 0; i < letters; ++i) line += static_cast<wchar_t>(L'a' + rng() % 26);
    if (withWildcards && rng() % 100 == 0) line += L"?";
  }
  return line;
}

void BM_Favorites(benchmark::State& st) {
  const int kind = static_cast<int>(st.range(0));
  const std::wstring line = kind == 0 ? L"ne" : LongLine(kind == 2);
  testing::MemoryPlatform p;
  const std::wstring fav = L"C:\\Fav\\";
  for (int i = 0; i < kFavorites; ++i) {
    const std::wstring url = i % 2 == 0
                                 ? L"http://www.site" + std::to_wstring(i) + L".example.ne.jp/"
                                 : L"http://site" + std::to_wstring(i) + L".example.com/a/b.html";
    p.files.AddFile(fav + std::to_wstring(i) + L".url",
                    p.ansi.ToAnsi(L"[InternetShortcut]\r\nURL=" + url + L"\r\n"));
  }
  Settings settings;
  settings.ExceptionOrganizations = line;
  for (auto _ : st) {
    RunState state(p.collation);
    state.FavoritesPath = fav;
    state.LoginPrefix = L"me@";
    testing::RecordingView view;
    view.recordEvents = false;
    RunContext run{settings, state, p.sys, view};
    CollectFavorites(run);
    benchmark::DoNotOptimize(state.lstUrl.Count());
  }
  st.SetLabel(kind == 0 ? "line 2 \"ne\"" : kind == 1 ? "line 2 of 10 MB" : "10 MB, 1% wildcards");
}

BENCHMARK(BM_Favorites)->Name("favorites")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wisket

BENCHMARK_MAIN();
