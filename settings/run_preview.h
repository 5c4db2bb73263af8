#pragma once
// What a preview of a run is given from the settings window, so that it shows what the window
// holds without saving anything: the settings as OK would write them, and the ticks of the
// favourites tree that differ from the marks their shortcut files hold now.
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/profile_files.h"
#include "settings/favorites_tree.h"
#include "settings/frm_setting.h"
#include "support/settings_file.h"

namespace wisket {

// The settings the window's boxes give (the day boxes by their spinners).
Settings WindowSettings(const frmSetting& form);

// A shortcut's unsaved tick: its file's full path, and true for ticked.
using UnsavedTick = std::pair<std::wstring, bool>;

// Every shortcut of the tree whose tick is not what its file's mark says; none when the tree
// has not been filled.
std::vector<UnsavedTick> UnsavedTicks(const FavoritesTree& tree, ProfileFiles& profiles,
                                      CodePage& ansi);

}  // namespace wisket
