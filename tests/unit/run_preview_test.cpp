#include "settings/run_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

const std::wstring kFav = L"C:\\users\\me\\Favorites\\";

class NoIcons final : public IconLoader {
 public:
  std::optional<int> Load(const std::wstring&, int) override { return std::nullopt; }
};

std::string Shortcut(const std::string& mark) {
  std::string s = "[InternetShortcut]\r\nURL=http://example.com/\r\n";
  if (!mark.empty()) s += "[Wisket]\r\nEx=" + mark + "\r\n";
  return s;
}

// Only the shortcuts whose tick differs from their file's mark are handed to a preview: a
// folder's tick passed down counts for each shortcut below it, a tick put back as it was does
// not count, and nothing is written to any file.
TEST(RunPreview, UnsavedTicksAreTheShortcutsWhoseTickDiffersFromTheirMark) {
  testing::MemoryPlatform p;
  NoIcons icons;
  p.files.AddFolder(kFav);
  p.files.AddFile(kFav + L"On.url", Shortcut("On"));
  p.files.AddFile(kFav + L"Unmarked.url", Shortcut(""));
  p.files.AddFile(kFav + L"Off.url", Shortcut("Off"));
  p.files.AddFolder(kFav + L"News", attr::Directory);
  p.files.AddFile(kFav + L"News\\A.url", Shortcut("On"));
  p.files.AddFile(kFav + L"News\\B.url", Shortcut("Off"));
  FavoritesTree tree(p.files, p.profiles, p.ansi, icons);
  EXPECT_TRUE(UnsavedTicks(tree, p.profiles, p.ansi).empty()) << "no tree yet";
  tree.LoadTree(kFav);
  EXPECT_TRUE(UnsavedTicks(tree, p.profiles, p.ansi).empty()) << "as loaded";

  const auto at = [&](const std::wstring& key) { return *tree.FindNode(key); };
  tree.UserCheck(at(L"Favorites\\On.url"), false);
  tree.UserCheck(at(L"Favorites\\Off.url"), true);
  tree.UserCheck(at(L"Favorites\\Off.url"), false);  // put back
  tree.UserCheck(at(L"Favorites\\News"), true);      // passed down: only B changes
  const std::vector<UnsavedTick> expected = {{kFav + L"On.url", false},
                                             {kFav + L"News\\B.url", true}};
  std::vector<UnsavedTick> ticks = UnsavedTicks(tree, p.profiles, p.ansi);
  std::sort(ticks.begin(), ticks.end(),
            [](const UnsavedTick& a, const UnsavedTick& b) { return a.first > b.first; });
  EXPECT_EQ(ticks, expected);
  EXPECT_EQ(p.files.Content(kFav + L"On.url"), Shortcut("On")) << "nothing is written";
  EXPECT_EQ(p.files.Content(kFav + L"News\\B.url"), Shortcut("Off"));
}

}  // namespace
}  // namespace wisket
