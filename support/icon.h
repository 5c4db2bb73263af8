#pragma once
// Icon localisation: a favourite's web icon is copied out of the URL cache into the hidden
// folder "Icon" of the favourites folder, and the shortcut is pointed at the copy.
#include <string>

#include "platform/platform.h"

namespace wisket {

bool LocalizeIcon(Platform& sys, const std::wstring& shortcut, const std::wstring& address,
                  const std::wstring& favoritesFolder);

}  // namespace wisket
