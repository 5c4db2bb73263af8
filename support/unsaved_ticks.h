#pragma once
// Ticks of the favourites tree that are not saved yet, handed from the settings program to a
// preview run of the cleaner in a file of their own, so that a preview writes nothing of the
// user's. The cleaner reads the file given by its /ticks: switch.
//
// The file is UTF-16LE with a byte-order mark, so that a path of any characters comes through
// exactly; one line per shortcut, each ending in CR LF: the mark's value ("On": ticked, "Off":
// unticked), a tab, the shortcut file's full path. A run that reads it treats a listed shortcut
// as ticked or unticked whatever its mark says (RunState::UnsavedTicks); every other shortcut
// follows its mark. The cleaner reads the file at its start, with its settings, before it shows
// any window: a settings program that closes while the preview still runs removes the file once
// the cleaner waits for input.
#include <optional>
#include <string>
#include <vector>

namespace wisket {

struct UnsavedTick {
  std::wstring Shortcut;  // the shortcut file's full path
  bool Ticked = true;
  friend bool operator==(const UnsavedTick& a, const UnsavedTick& b) {
    return a.Shortcut == b.Shortcut && a.Ticked == b.Ticked;
  }
};

std::string WriteUnsavedTicks(const std::vector<UnsavedTick>& ticks);

struct UnsavedTicksRead {
  bool Ok = false;
  // When not Ok: the line that cannot be read (from 1), or 0 when the file as a whole is not
  // one of these (no byte-order mark, an odd number of bytes).
  int BadLine = 0;
  std::vector<UnsavedTick> Ticks;
};
UnsavedTicksRead ReadUnsavedTicks(const std::string& bytes);

// The tick the list gives a shortcut, its path compared with case ignored; nothing when the
// list does not name it (the last line naming it counts).
std::optional<bool> UnsavedTickOf(const std::vector<UnsavedTick>& ticks,
                                  const std::wstring& shortcut);

}  // namespace wisket
