#include "support/files.h"

#include "support/wildcard.h"

namespace wisket {

namespace {

constexpr std::uint32_t kMaskedBits = attr::Hidden | attr::System | attr::Directory;

// Limits that end a walk even where the platform cannot identify a folder (so a loop goes
// unnoticed): far beyond any real favourites tree, and the longest path the wide Windows
// functions accept.
constexpr int kMaxDepth = 512;
constexpr std::size_t kMaxPathChars = 32767;

}  // namespace

bool ListedByMask(std::uint32_t entryAttributes, std::int32_t mask) {
  return (entryAttributes & kMaskedBits & ~static_cast<std::uint32_t>(mask)) == 0;
}

std::vector<std::wstring> clsFiles::Find(std::wstring sDir) {
  if (sDir.empty() || sDir.back() != L'\\') sDir += L'\\';
  std::vector<std::wstring> results;
  results_ = &results;
  entered_.clear();
  WalkFolder(sDir);
  results_ = nullptr;
  entered_.clear();
  return results;
}

std::vector<std::wstring> clsFiles::ListFolder(const std::wstring& sDir) {
  std::vector<std::wstring> names;
  std::vector<FolderEntry> entries;
  if (!files_.ListFolder(sDir, entries)) return names;
  for (const FolderEntry& entry : entries) {
    if (entry.Name == L"." || entry.Name == L"..") continue;
    if (!ListedByMask(entry.Attributes, attributes_)) continue;
    if (MatchesWildcard(entry.Name, pattern_, CaseMode::Ignore)) {
      results_->push_back(sDir + entry.Name);
    }
    names.push_back(entry.Name);
  }
  return names;
}

void clsFiles::WalkFolder(const std::wstring& sDir, int depth) {
  // A folder met again (a link back up the tree, or a second link to the same place) was
  // walked completely the first time.
  if (std::optional<FolderIdentity> id = files_.IdentifyFolder(sDir)) {
    if (!entered_.insert(*id).second) return;
  }
  std::vector<std::wstring> names = ListFolder(sDir);
  if (depth >= kMaxDepth) return;
  for (const std::wstring& name : names) {
    std::wstring path = sDir + name;
    if (path.size() + 1 > kMaxPathChars) continue;
    std::optional<std::uint32_t> attributes = files_.GetAttributes(path);
    if (attributes && (*attributes & attr::Directory)) WalkFolder(path + L"\\", depth + 1);
  }
}

}  // namespace wisket
