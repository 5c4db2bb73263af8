#pragma once
// The survey: fixes the run's reference times, enumerates the URL cache once and files every
// entry into the working lists and collections.
#include <cstdint>

#include "engine/run_state.h"
#include "platform/clock.h"

namespace wisket {

std::uint64_t NowFileTime(Clock& clock);
// The local date and time `days` days back, to the minute, read as a file time unconverted.
std::uint64_t DaysAgoFileTime(Clock& clock, std::int16_t days);
// A cutoff for comparing with the entries' UTC times: the earlier of that reading and the same
// local time converted to UTC; 0 when the date cannot be had.
std::uint64_t CutoffFileTime(Clock& clock, std::int16_t days);
void SurveyCache(RunContext& run);

}  // namespace wisket
