#include "engine/event_clock.h"

namespace wisket {

void EventClock::Look(Clock& clock, RunView& view) {
  const std::uint64_t now = clock.Microseconds();
  // A clock that went back (it should not) counts as time passed rather than as a stall.
  if (handled_ && now >= last_ && now - last_ < kIntervalMicroseconds) return;
  view.ProcessPendingEvents();
  // From after the window's turn: the time it took is not the phase's.
  last_ = clock.Microseconds();
  handled_ = true;
}

}  // namespace wisket
