// A cleaning run's state over the benchmark cache, as the survey's benchmarks set it up: the
// memory platform's doubles, history, cookies and root links on with 30 days each, a view that
// records nothing, and the run's collections made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/survey_cache.h"
#include "doubles/memory_platform.h"
#include "engine/run_state.h"

namespace wisket::bench {

template <typename Coll>
struct SurveyRun {
  Coll collation;
  testing::MemoryPlatform mp;
  BenchCache bc;
  Platform sys;
  Settings cfg;
  testing::RecordingView view;
  RunState state;

  explicit SurveyRun(const std::vector<UrlCacheEntry>& entries)
      : bc(entries),
        sys{bc, mp.profiles, mp.files, mp.clock, collation, mp.ansi, mp.shell},
        state(collation) {
    mp.clock.now = {2025, 12, 0, 1, 12, 0, 0, 0};
    cfg.Flags = 127;
    cfg.CacheDays = 30;
    cfg.CookieDays = 30;
    view.recordEvents = false;
    view.recordDrawing = false;
    state.ProgressBar.hDC(&view);
    state.colOther = std::make_unique<UrlCollection>();
    state.colOldVisit = std::make_unique<UrlCollection>();
    state.colCookie = std::make_unique<UrlCollection>();
  }

  // The protected markers a favourite of that host leaves in the cache's and history's lists.
  void Protect(const std::wstring& host) {
    state.lstCache.SetTag(state.lstCache.Insert(L"http://" + host), 1);
    state.lstVisit.SetTag(state.lstVisit.Insert(L"Visited: user@http://" + host), 1);
  }

  RunContext Context() { return {cfg, state, sys, view}; }
};

}  // namespace wisket::bench
