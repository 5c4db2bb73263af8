#include "engine/event_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doubles/run_fixture.h"
#include "engine/cache_survey.h"
#include "engine/deletion.h"
#include "engine/favorite_links.h"

namespace wisket {
namespace {

// The clock double advances by its step at every reading; the view counts the window's turns.
struct Paced {
  testing::MemoryClock clock;
  testing::RecordingView view;
  EventClock events;
  void Steps(int n) {
    for (int i = 0; i < n; ++i) events.Step(clock, view);
  }
};

TEST(EventClockTest, TheWindowAnswersOncePerIntervalAndTheClockIsReadEveryFewSteps) {
  struct Case {
    std::uint64_t step;  // microseconds between readings
    int steps, events, readings;
    const char* why;
  };
  const Case cases[] = {
      {0, 3, 0, 0, "fewer steps than one reading: the clock is not read"},
      {0, 12, 1, 4, "a still clock: the first reading answers, no later one"},
      {16000, 12, 3, 6, "16 ms between readings: every reading answers"},
      {15999, 16, 2, 6, "just under 16 ms: every second reading"},
      {5000, 40, 3, 13, "5 ms between readings: every fourth reading after an answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Paced p;
    p.clock.step = c.step;
    p.Steps(c.steps);
    EXPECT_EQ(p.view.events, c.events);
    EXPECT_EQ(p.clock.readings, c.readings);
  }
}

// A window that takes long over its turn (a repaint) does not make the next reading answer at
// once: the interval counts from the end of its turn.
TEST(EventClockTest, TheWindowsOwnTimeIsNotCountedAsThePhases) {
  struct SlowView final : RunView {
    void SetCaption(const std::wstring&) override {}
    void SetCancelCaption(const std::wstring&) override {}
    void SetLabel(const std::wstring&) override {}
    void Show() override {}
    void RepaintNow() override {}
    void ProcessPendingEvents() override {
      ++events;
      clock->microseconds += 40000;
    }
    void ShowWarning(const std::wstring&, const std::wstring&) override {}
    Canvas& DeviceContext() override { return canvas; }
    testing::MemoryClock* clock = nullptr;
    testing::RecordingView canvas;
    int events = 0;
  };
  testing::MemoryClock clock;
  SlowView view;
  view.clock = &clock;
  EventClock events;
  for (int i = 0; i < 12; ++i) events.Step(clock, view);
  EXPECT_EQ(view.events, 1);
  clock.microseconds += EventClock::kIntervalMicroseconds;
  events.Look(clock, view);
  EXPECT_EQ(view.events, 2);
}

TEST(EventClockTest, AClockThatGoesBackAnswersRatherThanStalls) {
  Paced p;
  p.clock.microseconds = 1000000;
  p.events.Look(p.clock, p.view);
  p.clock.microseconds = 5;
  p.events.Look(p.clock, p.view);
  p.events.Look(p.clock, p.view);
  EXPECT_EQ(p.view.events, 2) << "the step back answers; the reading after it counts from there";
}

// Every long phase steps the run's one event clock once per entry, so that the window answers
// by time whatever the number of entries: with 16 ms between readings, at every fourth entry;
// with a still clock, once in all.
TEST(EventClockTest, EveryLongPhaseStepsTheRunsEventClockOncePerEntry) {
  struct Phase {
    const char* name;
    std::function<void(testing::RunFixture&, int)> fill;
    std::function<void(testing::RunFixture&)> run;
  };
  const Phase phases[] = {
      {"favourites",
       [](testing::RunFixture& f, int n) {
         f.state.FavoritesPath = L"C:\\Fav\\";
         for (int i = 0; i < n; ++i)
           f.mp.files.AddFile(
               L"C:\\Fav\\" + std::to_wstring(i) + L".url",
               "[InternetShortcut]\r\nURL=http://s" + std::to_string(i) + ".example/\r\n");
       },
       [](testing::RunFixture& f) { CollectFavorites(f.run); }},
      {"survey",
       [](testing::RunFixture& f, int n) {
         for (int i = 0; i < n; ++i) f.mp.cache.Add(L"ftp://e/" + std::to_wstring(i), 1);
       },
       [](testing::RunFixture& f) { SurveyCache(f.run); }},
      {"listed deletes",
       [](testing::RunFixture& f, int n) {
         for (int i = 0; i < n; ++i) f.state.lstCache.Insert(L"http://h/" + std::to_wstring(i));
       },
       [](testing::RunFixture& f) { DeleteListed(f.run, f.state.lstCache, 0); }},
      {"other deletes",
       [](testing::RunFixture& f, int n) {
         for (int i = 0; i < n; ++i) f.state.colOther->Add(L"ftp://o/" + std::to_wstring(i));
       },
       [](testing::RunFixture& f) { DeleteOther(f.run, *f.state.colOther); }},
      {"cookies",
       [](testing::RunFixture& f, int n) {
         for (int i = 0; i < n; ++i) f.state.colCookie->Add(L"Cookie:u@c" + std::to_wstring(i));
       },
       [](testing::RunFixture& f) { DeleteCookies(f.run); }},
  };
  for (const Phase& phase : phases) {
    for (const std::uint64_t step : {std::uint64_t{0}, std::uint64_t{16000}}) {
      SCOPED_TRACE(std::string(phase.name) + (step ? ", 16 ms a reading" : ", a still clock"));
      testing::RunFixture f;
      f.mp.clock.step = step;
      phase.fill(f, 24);
      phase.run(f);
      EXPECT_EQ(f.view.events, step ? 6 : 1);
    }
  }
}

}  // namespace
}  // namespace wisket
