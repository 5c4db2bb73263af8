#pragma once
// The favourites phase: every Internet shortcut below the favourites folder that links to an
// "http://" address protects its site in lstCache and lstVisit and is classified in lstUrl.
#include <string>

#include "engine/run_state.h"

namespace wisket {

void CollectFavorites(RunContext& run);
RootClass ClassifyRootLink(const std::wstring& link, const std::wstring& exceptionOrganizations);

}  // namespace wisket
