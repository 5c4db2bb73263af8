#pragma once
// When a phase's loop lets the run's window handle its events: by the clock, not by the number
// of entries, so that a fast loop does not pay for thousands of needless checks of the window
// and a slow one still answers Cancel within a few hundredths of a second.
#include <cstdint>

#include "platform/clock.h"
#include "platform/run_view.h"

namespace wisket {

class EventClock {
 public:
  // The window handles its events once this long has passed since it last did.
  static constexpr std::uint64_t kIntervalMicroseconds = 16000;
  // Step reads the clock only at every this many steps.
  static constexpr std::uint32_t kStepsPerReading = 4;

  // One unit of a phase's work done (an entry filed, deleted, read).
  void Step(Clock& clock, RunView& view) {
    if (++steps_ < kStepsPerReading) return;
    steps_ = 0;
    Look(clock, view);
  }
  // Reads the clock now; the window handles its events when the interval has passed since the
  // last time, or when it has not handled any yet.
  void Look(Clock& clock, RunView& view);

 private:
  std::uint64_t last_ = 0;
  bool handled_ = false;
  std::uint32_t steps_ = 0;
};

}  // namespace wisket
