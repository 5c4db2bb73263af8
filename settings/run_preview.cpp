/*
 * Both values come from live state: the settings straight from the form's controls, the ticks by
 * reading each shortcut's file again and comparing its mark with the node.
 */
#include "settings/run_preview.h"

#include "support/favorites.h"
#include "support/shortcut.h"

namespace wisket {

Settings WindowSettings(const frmSetting& form) {
  Settings settings;
  settings.Flags = form.FlagsFromBoxes();
  settings.ExceptionOrganizations = form.Text(Ctl::txtOrg);
  settings.ExceptionServerStrings = form.Text(Ctl::txtStr);
  settings.CacheDays = form.SpinnerValue(0);
  settings.CookieDays = form.SpinnerValue(1);
  settings.DayLinesPresent = true;
  return settings;
}

std::vector<UnsavedTick> UnsavedTicks(const FavoritesTree& tree, ProfileFiles& profiles,
                                      CodePage& ansi) {
  std::vector<UnsavedTick> ticks;
  for (int node = 0; node < tree.NodeCount(); ++node) {
    if (tree.Node(node).Kind != NodeKind::ShortcutNode) continue;
    const std::wstring file = tree.ShortcutFile(node);
    // An empty mark does not exclude, so a shortcut without one counts as ticked; "Off" gives
    // false.
    const bool marked = !MarkExcludes(ansi, ReadShortcut(profiles, ansi, file).Mark);
    if (tree.Node(node).Checked != marked) ticks.emplace_back(file, tree.Node(node).Checked);
  }
  return ticks;
}

}  // namespace wisket
