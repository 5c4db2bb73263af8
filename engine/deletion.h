#pragma once
// The deletion passes: one cache delete per selected URL, while they drive the progress bar.
#include <cstdint>

#include "engine/run_state.h"

namespace wisket {

void DeleteListed(RunContext& run, WorkingList& DelList, std::int32_t lExtra);
void DeleteCookies(RunContext& run);
void DeleteOther(RunContext& run, UrlCollection& DelCollection);

}  // namespace wisket
