#pragma once
// The favourites tree of the settings window's second page, without a window: the favourites
// folder as nodes with check marks, filled once from the whole folder, a folder's tick passed
// down when the user changes it, and the marks written back into every shortcut file. The
// window (trvBm and imlBm) shows these nodes as their folders are opened, asks for their images
// as they are shown, and forwards the user's checks here.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/icon_loader.h"
#include "platform/profile_files.h"
#include "platform/tree_page.h"
#include "support/files.h"

namespace wisket {

enum class NodeKind { RootNode, FolderNode, ShortcutNode };

inline constexpr wchar_t kRootKey[] = L"Favorites";
// The root's text when the window gives none: what the Japanese string table says.
inline constexpr wchar_t kRootText[] = L"\u304A\u6C17\u306B\u5165\u308A";  // "お気に入り"

// The image list starts with these three pictures, at these indexes.
inline constexpr wchar_t kFavImage[] = L"Fav";
inline constexpr wchar_t kFolderImage[] = L"Folder";
inline constexpr wchar_t kIeImage[] = L"Ie";
constexpr int kFavImageIndex = 0;
constexpr int kFolderImageIndex = 1;
constexpr int kIeImageIndex = 2;

struct TreeNode {
  NodeKind Kind = NodeKind::FolderNode;
  std::wstring Key;
  std::wstring Text;
  // The picture shown; a shortcut's local icon replaces them when the node is first shown.
  std::wstring ImageKey;
  int Image = kIeImageIndex;
  std::wstring IconFile;  // the local icon file the shortcut names, until it is looked at
  int IconIndex = 0;      // which icon of that file
  bool Checked = false;
  // A shortcut's tick as its file's mark gives it (a missing mark protects): its mark is
  // written only when Checked differs. Taken over when the mark has been written.
  bool MarkChecked = true;
  int Parent = -1;            // -1 for the root only
  std::vector<int> Children;  // in the order they were added
};

class FavoritesTree {
 public:
  FavoritesTree(FileSystem& files, ProfileFiles& profiles, CodePage& ansi, IconLoader& icons)
      : files_(files), profiles_(profiles), ansi_(ansi), icons_(icons) {}

  // Fills the empty tree from favoritesPath (ending in "\"): the root node, shown as rootText
  // (the window's own language), then FillTree. The window expands the root and gives the tree
  // the focus. The root's text is only shown: no shortcut's file is built from it.
  void LoadTree(const std::wstring& favoritesPath, const std::wstring& rootText = kRootText);
  void FillTree(const std::wstring& path);
  // Called often during the fill, so that a window can handle its events; when it returns
  // false (the window has gone) the fill stops where it is. None by default.
  void Answering(std::function<bool()> answer) { answer_ = std::move(answer); }
  // What the last fill's walk saw: Bounded when the folder held more than a walk takes, so
  // that the tree does not show everything; Stopped when the fill was given up.
  const WalkResult& LastWalk() const { return lastWalk_; }

  // The user ticked or unticked `node` (its new state is already in the node).
  void trvBm_NodeCheck(int node);
  // A user's change of `node` to `checked`, as the window reports it.
  void UserCheck(int node, bool checked);
  void PropagateCheck(int node);
  // Writes "Ex" = "On" or "Off" into every shortcut whose tick differs from its mark, all in
  // one round of writes; a shortcut with no mark that stays ticked is not written. Returns the
  // shortcuts that could not be written (they keep their ticks for another call).
  std::vector<UnwrittenShortcut> WriteMarks(const MarkProgress& progress = {});
  // The shortcut nodes WriteMarks would write, in the tree's order.
  std::vector<int> MarksToWrite() const;
  // The image of `node` as it is about to be shown: its local icon, loaded the first time any
  // node names that file, or the picture it had.
  int ShowImage(int node);

  // A folder (or the root) whose shortcuts, at any depth, are some ticked and some not.
  bool Mixed(int node) const;

  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  const TreeNode& Node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
  std::optional<int> FindNode(const std::wstring& key) const;
  // The shortcut file a shortcut node stands for, rebuilt from the texts of its ancestors.
  std::wstring ShortcutFile(int node) const;
  bool MarksChanged() const { return marksChanged_; }
  const std::wstring& FavoritesPath() const { return favoritesPath_; }

  static constexpr int kRoot = 0;

 private:
  std::optional<int> AddNode(int parent, NodeKind kind, const std::wstring& key,
                             const std::wstring& text, const std::wstring& imageKey, int image);
  // Adds the nodes of one listed folder; returns the subfolders to fill (indexes into listed).
  std::vector<std::size_t> FillFolderNodes(const std::wstring& path,
                                           const std::vector<FolderEntry>& listed);

  FileSystem& files_;
  ProfileFiles& profiles_;
  CodePage& ansi_;
  IconLoader& icons_;
  std::wstring favoritesPath_;
  std::vector<TreeNode> nodes_;
  std::map<std::wstring, int> byKey_;
  // Local icon file and index -> its image index, or nothing when it gave no picture.
  std::map<std::pair<std::wstring, int>, std::optional<int>> images_;
  bool marksChanged_ = false;
  std::function<bool()> answer_;
  WalkResult lastWalk_;
  std::uint32_t read_ = 0;  // shortcuts read, for the answering
  bool stopped_ = false;
};

}  // namespace wisket
