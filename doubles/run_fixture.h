#pragma once
// One cleaning run's world for the tests of its phases: the doubles, every service reached
// through its fault wrapper (faulty.cache.faults and so on), the settings, the run's state with
// its collections made and its bar drawing into a view that records, and the RunContext the
// phases take.
#include <memory>

#include "doubles/fault_wrappers.h"
#include "doubles/memory_platform.h"
#include "engine/run_state.h"

namespace wisket::testing {

struct RunFixture {
  RunFixture() {
    state.colOther = std::make_unique<UrlCollection>();
    state.colOldVisit = std::make_unique<UrlCollection>();
    state.colCookie = std::make_unique<UrlCollection>();
    view.recordDrawing = false;
    state.ProgressBar.hDC(&view);
  }
  RunFixture(const RunFixture&) = delete;
  RunFixture& operator=(const RunFixture&) = delete;
  ~RunFixture() = default;

  MemoryPlatform mp;
  FaultyPlatform faulty{mp.sys};
  Settings config;
  RunState state{mp.collation};
  RecordingView view;
  RunContext run{config, state, faulty.sys, view};
};

}  // namespace wisket::testing
