#include "engine/cache_survey.h"

namespace wisket {

std::uint64_t NowFileTime(Clock&) { return 0; }
std::uint64_t DaysAgoFileTime(Clock&, std::int16_t) { return 0; }
void SurveyCache(RunContext&) {}

}  // namespace wisket
