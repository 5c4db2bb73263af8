#include "settings/favorites_tree.h"

#include "support/favorites.h"
#include "support/files.h"
#include "support/shortcut.h"
#include "support/wildcard.h"

namespace wisket {

namespace {

constexpr wchar_t kShortcutPattern[] = L"*.url";

bool IsFolder(FileSystem& files, const std::wstring& path) {
  std::optional<std::uint32_t> attributes = files.GetAttributes(path);
  return attributes && (*attributes & attr::Directory);
}

}  // namespace

std::optional<int> FavoritesTree::FindNode(const std::wstring& key) const {
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> FavoritesTree::AddNode(int parent, NodeKind kind, const std::wstring& key,
                                          const std::wstring& text, const std::wstring& imageKey,
                                          int image) {
  // Keys are unique in the tree; a second node of the same key is refused.
  if (byKey_.count(key)) return std::nullopt;
  int index = NodeCount();
  TreeNode node;
  node.Kind = kind;
  node.Key = key;
  node.Text = text;
  node.ImageKey = imageKey;
  node.Image = image;
  node.Parent = parent;
  nodes_.push_back(std::move(node));
  byKey_.emplace(key, index);
  if (parent >= 0) nodes_[static_cast<std::size_t>(parent)].Children.push_back(index);
  return index;
}

void FavoritesTree::LoadTree(const std::wstring& favoritesPath) {
  favoritesPath_ = favoritesPath;
  AddNode(-1, NodeKind::RootNode, kRootKey, kRootText, kFavImage, kFavImageIndex);
  FillTree(favoritesPath_);
}

// A visible folder named Icon (normally the cleaner's hidden icon folder) is filled like any
// other: the cleaner's walk enters it too, so every favourite it protects can be unticked here.
// A folder met again (a link back up the tree) was filled completely the first time; its node
// stays, without children.
void FavoritesTree::FillTree(const std::wstring& path) {
  FolderWalk(files_, kFavoritesListingMask)
      .Walk(path, [this](const std::wstring& folder, const std::vector<FolderEntry>& listed) {
        return FillFolderNodes(folder, listed);
      });
}

std::vector<std::wstring> FavoritesTree::FillFolderNodes(const std::wstring& path,
                                                         const std::vector<FolderEntry>& listed) {
  std::vector<std::wstring> subFolders;
  // The folder's node: its key is the root's key and the path below the favourites folder.
  std::wstring parentKey = kRootKey;
  if (path.size() > favoritesPath_.size())
    parentKey +=
        L"\\" + path.substr(favoritesPath_.size(), path.size() - favoritesPath_.size() - 1);
  std::optional<int> parent = FindNode(parentKey);
  if (!parent) return subFolders;

  for (const FolderEntry& entry : listed) {
    const std::wstring& name = entry.Name;
    const std::wstring key = parentKey + L"\\" + name;
    if (MatchesWildcard(name, kShortcutPattern, CaseMode::Sensitive)) {
      std::optional<int> node = AddNode(*parent, NodeKind::ShortcutNode, key,
                                        name.substr(0, name.size() - 4), kIeImage, kIeImageIndex);
      if (!node) continue;
      const ShortcutKeys keys = ReadShortcut(profiles_, ansi_, path + name);
      if (NamesLocalIcon(keys.IconFile))
        nodes_[static_cast<std::size_t>(*node)].IconFile = keys.IconFile;
      if (!MarkExcludes(ansi_, keys.Mark)) {
        nodes_[static_cast<std::size_t>(*node)].Checked = true;
        nodes_[static_cast<std::size_t>(*parent)].Checked = true;
      } else {
        nodes_[static_cast<std::size_t>(*node)].Checked = false;
      }
    } else if (IsFolder(files_, path + name)) {
      if (AddNode(*parent, NodeKind::FolderNode, key, name, kFolderImage, kFolderImageIndex))
        subFolders.push_back(name);
    }
  }
  return subFolders;
}

// One image per icon file, shared by every shortcut that names it and loaded at most once; a
// file that gives no picture leaves the node with the web page image.
int FavoritesTree::ShowImage(int node) {
  TreeNode& n = nodes_[static_cast<std::size_t>(node)];
  if (n.IconFile.empty()) return n.Image;
  auto it = images_.find(n.IconFile);
  if (it == images_.end()) it = images_.emplace(n.IconFile, icons_.Load(n.IconFile)).first;
  if (it->second) {
    n.ImageKey = std::move(n.IconFile);
    n.Image = *it->second;
  }
  n.IconFile.clear();
  return n.Image;
}

void FavoritesTree::trvBm_NodeCheck(int node) {
  marksChanged_ = true;
  if (!Node(node).Children.empty()) PropagateCheck(node);
}

void FavoritesTree::UserCheck(int node, bool checked) {
  nodes_[static_cast<std::size_t>(node)].Checked = checked;
  trvBm_NodeCheck(node);
}

void FavoritesTree::PropagateCheck(int node) {
  const bool checked = Node(node).Checked;
  for (int child : Node(node).Children) {
    nodes_[static_cast<std::size_t>(child)].Checked = checked;
    if (!Node(child).Children.empty()) PropagateCheck(child);
  }
}

std::wstring FavoritesTree::ShortcutFile(int node) const {
  // Joined by the node count, not by whether the text so far is empty: a shortcut named ".url"
  // has an empty text and still lies inside its folder.
  std::wstring below = Node(node).Text;
  for (int n = Node(node).Parent; n >= 0 && Node(n).Parent >= 0; n = Node(n).Parent)
    below = Node(n).Text + L"\\" + below;
  return favoritesPath_ + below + L".url";
}

void FavoritesTree::WriteMarks(int node) {
  for (int child : Node(node).Children) {
    const TreeNode& c = Node(child);
    if (!c.Children.empty()) {
      WriteMarks(child);
    } else if (c.Kind == NodeKind::ShortcutNode) {
      // A shortcut that cannot be written keeps its old mark, as the profile writer left it.
      WriteShortcutKeys(profiles_, ansi_, ShortcutFile(child), kMarkSection,
                        {{kMarkKey, MarkValue(c.Checked)}});
    }
  }
}

}  // namespace wisket
