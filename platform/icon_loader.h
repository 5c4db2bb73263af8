#pragma once
// The favourites tree's pictures: the window's image list, as the tree fills it.
#include <optional>
#include <string>

namespace wisket {

// Loads the picture of a local icon file into the image list; the image's index, or nothing
// when the file is missing or holds no picture the loader knows.
class IconLoader {
 public:
  virtual ~IconLoader() = default;
  virtual std::optional<int> Load(const std::wstring& iconFile) = 0;
};

}  // namespace wisket
