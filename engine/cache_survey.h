#pragma once
// The survey: fixes the run's reference times, enumerates the URL cache once and files every
// entry into the working lists and collections.
#include <cstdint>

#include "engine/run_state.h"
#include "platform/clock.h"

namespace wisket {

std::uint64_t NowFileTime(Clock& clock);
std::uint64_t DaysAgoFileTime(Clock& clock, std::int16_t days);
void SurveyCache(RunContext& run);

}  // namespace wisket
