#pragma once
// What the settings window needs of the favourites tree on its second page.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/unwritten_shortcut.h"

namespace wisket {

// Called while marks are written: before each file with how many are done of how many, and
// while a file waits for the lock the two programs share.
using MarkProgress = std::function<void(std::size_t done, std::size_t total)>;

class TreePage {
 public:
  virtual ~TreePage() = default;
  virtual int NodeCount() const = 0;
  // Fills the empty tree from the favourites folder (ends in "\"), expands the root and gives
  // the tree the focus.
  virtual void LoadTree(const std::wstring& favoritesPath) = 0;
  // Set once the user has changed a check; never cleared.
  virtual bool MarksChanged() const = 0;
  // Writes the mark of every shortcut whose tick differs from the mark its file held, and
  // returns the shortcuts that could not be written, in order; they keep their ticks, so that
  // another call tries them again.
  virtual std::vector<UnwrittenShortcut> WriteMarks(const MarkProgress& progress) = 0;
};

}  // namespace wisket
