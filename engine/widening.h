#pragma once
// Root-link widening: with the root-link option on, every server under a favourite root site
// leaves the pass's list, so the deletion pass never sees it; exception servers come back.
#include <cstdint>
#include <string>

#include "engine/run_state.h"

namespace wisket {

void WidenRootLinks(RunContext& run, std::uint32_t entryType);
bool IsExceptionServer(const std::wstring& entry, const std::wstring& exceptionServerStrings);

}  // namespace wisket
