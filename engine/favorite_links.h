#pragma once
// The favourites phase: every Internet shortcut below the favourites folder that links to an
// "http://" address (the scheme in any case) protects its site in lstCache and lstVisit and is
// classified in lstUrl, by its literal link and, where that differs, by its page's folder.
#include <functional>
#include <string>

#include "engine/run_state.h"
#include "platform/platform.h"

namespace wisket {

// Hands one shortcut's web icon over to be copied (shortcut, icon address, favourites folder);
// the answer is not looked at. LocalizeIcon unless a test watches the hand-off.
using IconLocalizer =
    std::function<bool(Platform& sys, const std::wstring& shortcut, const std::wstring& address,
                       const std::wstring& favoritesFolder)>;

void CollectFavorites(RunContext& run);
void CollectFavorites(RunContext& run, const IconLocalizer& localizeIcon);
RootClass ClassifyRootLink(const std::wstring& link, const std::wstring& exceptionOrganizations);

}  // namespace wisket
