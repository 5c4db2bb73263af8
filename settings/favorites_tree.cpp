#include "settings/favorites_tree.h"

#include "support/favorites.h"
#include "support/files.h"
#include "support/shortcut.h"

namespace wisket {

namespace {

// How often the fill lets the window answer: after so many listed entries, and so many
// shortcuts read.
constexpr std::uint32_t kEntriesPerAnswer = 64;
constexpr std::uint32_t kShortcutsPerAnswer = 8;

// IconIndex as the profile reader's number reads it: blanks, a sign and the digits that follow;
// anything else is 0, the file's first icon.
int IconIndexOf(const std::wstring& text) {
  std::size_t i = text.find_first_not_of(L" \t");
  if (i == std::wstring::npos) return 0;
  const bool negative = text[i] == L'-';
  if (text[i] == L'-' || text[i] == L'+') ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && value <= 0x7FFFFFFF; ++i)
    value = value * 10 + (text[i] - L'0');
  if (value > 0x7FFFFFFF) return 0;
  return static_cast<int>(negative ? -value : value);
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

void FavoritesTree::LoadTree(const std::wstring& favoritesPath, const std::wstring& rootText) {
  favoritesPath_ = favoritesPath;
  AddNode(-1, NodeKind::RootNode, kRootKey, rootText, kFavImage, kFavImageIndex);
  FillTree(favoritesPath_);
}

// The walk takes what the cleaner's walk takes: the same listing, the same shortcuts and
// nothing named Icon at the top, so every favourite the cleaner protects can be unticked here
// and nothing else is shown. A folder met again (a link back up the tree) was filled
// completely the first time; its node stays, without children.
void FavoritesTree::FillTree(const std::wstring& path) {
  FolderWalk walk = FavoritesFolderWalk(files_);
  if (answer_) walk.EveryEntries(kEntriesPerAnswer, answer_);
  stopped_ = false;
  lastWalk_ =
      walk.Walk(path, [&](const std::wstring& folder, const std::vector<FolderEntry>& listed) {
        std::vector<std::size_t> into = FillFolderNodes(folder, listed);
        if (stopped_) walk.Stop();
        return into;
      });
}

std::vector<std::size_t> FavoritesTree::FillFolderNodes(const std::wstring& path,
                                                        const std::vector<FolderEntry>& listed) {
  std::vector<std::size_t> subFolders;
  // The folder's node: its key is the root's key and the path below the favourites folder.
  std::wstring parentKey = kRootKey;
  if (path.size() > favoritesPath_.size())
    parentKey +=
        L"\\" + path.substr(favoritesPath_.size(), path.size() - favoritesPath_.size() - 1);
  std::optional<int> parent = FindNode(parentKey);
  if (!parent) return subFolders;

  for (std::size_t i = 0; i < listed.size(); ++i) {
    const FolderEntry& entry = listed[i];
    const std::wstring& name = entry.Name;
    const std::wstring key = parentKey + L"\\" + name;
    if (IsShortcutEntry(entry)) {
      // Reading the shortcuts is the slow part of a large folder: the window answers between
      // them, and a window that has gone stops the fill.
      if (answer_ && ++read_ % kShortcutsPerAnswer == 0 && !answer_()) {
        stopped_ = true;
        return subFolders;
      }
      std::optional<int> node = AddNode(*parent, NodeKind::ShortcutNode, key, ShortcutTitle(name),
                                        kIeImage, kIeImageIndex);
      if (!node) continue;
      const ShortcutKeys keys = ReadShortcut(profiles_, ansi_, path + name, entry.Listed());
      if (NamesLocalIcon(keys.IconFile)) {
        nodes_[static_cast<std::size_t>(*node)].IconFile = keys.IconFile;
        nodes_[static_cast<std::size_t>(*node)].IconIndex = IconIndexOf(keys.IconIndex);
      }
      if (!MarkExcludes(ansi_, keys.Mark)) {
        nodes_[static_cast<std::size_t>(*node)].Checked = true;
        nodes_[static_cast<std::size_t>(*parent)].Checked = true;
      } else {
        nodes_[static_cast<std::size_t>(*node)].Checked = false;
        nodes_[static_cast<std::size_t>(*node)].MarkChecked = false;
      }
    } else if (entry.Attributes & attr::Directory) {
      if (AddNode(*parent, NodeKind::FolderNode, key, name, kFolderImage, kFolderImageIndex))
        subFolders.push_back(i);
    }
  }
  return subFolders;
}

// One image per icon of a file, shared by every shortcut that names it and loaded at most once;
// a file that gives no picture leaves the node with the web page image. The image's key is the
// file, followed by ",index" for any icon but the first.
int FavoritesTree::ShowImage(int node) {
  TreeNode& n = nodes_[static_cast<std::size_t>(node)];
  if (n.IconFile.empty()) return n.Image;
  auto key = std::make_pair(n.IconFile, n.IconIndex);
  auto it = images_.find(key);
  if (it == images_.end()) it = images_.emplace(key, icons_.Load(n.IconFile, n.IconIndex)).first;
  if (it->second) {
    n.ImageKey = std::move(n.IconFile);
    if (n.IconIndex != 0) n.ImageKey += L"," + std::to_wstring(n.IconIndex);
    n.Image = *it->second;
  }
  n.IconFile.clear();
  return n.Image;
}

bool FavoritesTree::Mixed(int node) const {
  bool ticked = false, unticked = false;
  std::vector<int> below = Node(node).Children;
  while (!below.empty() && !(ticked && unticked)) {
    const TreeNode& n = Node(below.back());
    below.pop_back();
    if (n.Kind == NodeKind::ShortcutNode)
      (n.Checked ? ticked : unticked) = true;
    else
      below.insert(below.end(), n.Children.begin(), n.Children.end());
  }
  return ticked && unticked;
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

std::vector<int> FavoritesTree::MarksToWrite() const {
  std::vector<int> due;
  for (int i = 0; i < NodeCount(); ++i) {
    const TreeNode& n = Node(i);
    if (n.Kind == NodeKind::ShortcutNode && n.Checked != n.MarkChecked) due.push_back(i);
  }
  return due;
}

std::vector<UnwrittenShortcut> FavoritesTree::WriteMarks(const MarkProgress& progress) {
  const std::vector<int> due = MarksToWrite();
  if (due.empty()) return {};
  // One round: each folder is swept for copies a stopped writer left once in this OK.
  profiles_.BeginWrites();
  ShortcutWrites writes;
  std::size_t done = 0;
  if (progress) writes.WhileWaiting([&] { progress(done, due.size()); });
  for (int node : due) {
    if (progress) progress(done, due.size());
    TreeNode& n = nodes_[static_cast<std::size_t>(node)];
    if (writes.Write(profiles_, ansi_, ShortcutFile(node), kMarkSection,
                     {{kMarkKey, MarkValue(n.Checked)}}))
      n.MarkChecked = n.Checked;
    ++done;
  }
  if (progress) progress(done, due.size());
  return writes.Unwritten();
}

}  // namespace wisket
