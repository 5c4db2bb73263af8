#pragma once
// The favourites tree's pictures: the window's image list, as the tree fills it.
#include <optional>
#include <string>

namespace wisket {

// Loads the picture of a local icon file into the image list: the icon at `index` of a file that
// holds several (a program or library; a negative index names an icon by its resource id, as the
// shell reads it). The image's index, or nothing when the file is missing or holds no such
// picture.
class IconLoader {
 public:
  virtual ~IconLoader() = default;
  virtual std::optional<int> Load(const std::wstring& iconFile, int index) = 0;
};

}  // namespace wisket
