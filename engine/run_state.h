#pragma once
// The state the phases of one cleaning run share, owned by the progress window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/event_clock.h"
#include "engine/progress.h"
#include "engine/run_record.h"
#include "engine/url_collection.h"
#include "engine/working_list.h"
#include "platform/platform.h"
#include "platform/run_view.h"
#include "support/files.h"
#include "support/settings_file.h"
#include "support/shortcut.h"
#include "support/shortcut_index.h"

namespace wisket {

class TickOverrides;

// What a history entry's address starts with, before the user's login.
inline constexpr wchar_t kVisitedMarker[] = L"Visited: ";

// Tag of an lstUrl entry.
enum RootClass : std::int32_t { NoRootLink = 0, WwwRoot = 1, BareDomainRoot = 2 };

struct RunState {
  explicit RunState(Collation& collation)
      : lstUrl(collation), lstCache(collation), lstVisit(collation) {}

  std::wstring FavoritesPath;  // ends in "\"
  // What the walk of the favourites folder saw; Bounded when it stopped at its bound, so that
  // favourites beyond it were not collected.
  WalkResult FavoritesWalk;
  std::wstring LoginPrefix;  // login name + "@"
  // The start of this user's history entries for http addresses: "Visited: login@http://".
  std::wstring HistoryPrefix() const { return kVisitedMarker + LoginPrefix + L"http://"; }
  clsProgress ProgressBar;
  WorkingList lstUrl;
  WorkingList lstCache;
  WorkingList lstVisit;
  std::unique_ptr<UrlCollection> colOther;
  std::unique_ptr<UrlCollection> colOldVisit;
  std::unique_ptr<UrlCollection> colCookie;
  std::uint64_t NowTime = 0;       // UTC
  std::uint64_t CacheCutoff = 0;   // CutoffFileTime: never later than the UTC time it means
  std::uint64_t CookieCutoff = 0;  // likewise
  // Where the phases record what they decide and why; null when nobody asked (no cost then).
  RunRecord* Record = nullptr;
  // Every phase decides as in a run, but nothing is deleted and no file is written.
  bool Preview = false;
  // The run's shortcut writes (the icons' localisation): one wait for the lock in the whole
  // run, and every shortcut that could not be written, for the run's record.
  ShortcutWrites Shortcuts;
  // The shortcuts' contents kept from earlier runs, through which the favourites phase reads
  // them; null: every shortcut is read.
  ShortcutIndex* Index = nullptr;
  // Ticks that stand in for the shortcuts' marks (a preview of unsaved settings); null: none.
  const TickOverrides* Ticks = nullptr;
  // When the window last handled its events, for every phase of the run.
  EventClock Events;
};

// What a phase works with: the fixed settings, the shared state, the platform and the window.
struct RunContext {
  const Settings& Config;
  RunState& State;
  Platform& Sys;
  RunView& View;
};

// One unit of a phase's work done: the window handles its events when the run's event clock
// says it is time (AnswerNow: reads the clock at once, for steps that are few and slow).
inline void StepDone(RunContext& run) { run.State.Events.Step(run.Sys.Time, run.View); }
inline void AnswerNow(RunContext& run) { run.State.Events.Look(run.Sys.Time, run.View); }

}  // namespace wisket
