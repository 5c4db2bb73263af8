#pragma once
// Root-link widening done the slow, obvious way: one full scan of the pass's list per root
// favourite, from its last entry down, matching each entry against the root's pattern;
// exceptions come back at the end with the tags they had. Kept as the reference that the fast
// WidenRootLinks must agree with, call for call.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_state.h"

namespace wisket::testing {

void WidenRootLinksLiteral(RunContext& run, std::uint32_t entryType);

// A text cut at every bar, each piece without its blanks; pieces left empty are dropped.
std::vector<std::wstring> SplitBarsLiteral(const std::wstring& text);

// The exception-server rule written out from its definition, independent of the engine's.
bool IsExceptionServerLiteral(const std::wstring& entry,
                              const std::wstring& exceptionServerStrings);

}  // namespace wisket::testing
