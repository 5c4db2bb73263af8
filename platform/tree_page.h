#pragma once
// What the settings window needs of the favourites tree on its second page.
#include <string>

namespace wisket {

class TreePage {
 public:
  virtual ~TreePage() = default;
  virtual int NodeCount() const = 0;
  // Fills the empty tree from the favourites folder (ends in "\"), expands the root and gives
  // the tree the focus.
  virtual void LoadTree(const std::wstring& favoritesPath) = 0;
  // Set once the user has changed a check; never cleared.
  virtual bool MarksChanged() const = 0;
  // Writes the mark of every shortcut of the tree, as the tree shows it.
  virtual void WriteMarks() = 0;
};

}  // namespace wisket
