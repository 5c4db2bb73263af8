/*
 * Walks a folder tree depth first, handing each folder's filtered listing to a visitor whose
 * answer picks the entries to enter. Walk resets the result and the path, then Enter calls itself
 * for each subfolder; the result's Stopped and Bounded flags, shared by all levels, unwind the
 * whole recursion. The path holds the folders above the current one and serves both the depth
 * limit and the loop check. FindShortcuts and clsFiles::Find are visitors that collect paths while
 * the walk runs.
 */
#include "support/files.h"

#include <algorithm>

#include "support/wildcard.h"

namespace wisket {

namespace {

constexpr std::uint32_t kMaskedBits = attr::Hidden | attr::System | attr::Directory;

// Limits that end a walk along one path: far beyond any real favourites tree, and the longest
// path the wide Windows functions accept.
constexpr int kMaxDepth = 512;
constexpr std::size_t kMaxPathChars = 32767;

// FNV-1a over the names, attributes and sizes in listing order.
std::uint64_t Fingerprint(const std::vector<FolderEntry>& entries) {
  std::uint64_t h = 14695981039346656037ULL;
  auto mix = [&h](std::uint64_t v) {
    h ^= v;
    h *= 1099511628211ULL;
  };
  for (const FolderEntry& e : entries) {
    for (wchar_t c : e.Name) mix(static_cast<std::uint32_t>(c));
    // The offset keeps attributes apart from 16-bit name characters, so this value also marks
    // where a name ends.
    mix(0x10000 + std::uint64_t{e.Attributes});
    mix(e.Size);
  }
  return h;
}

bool IsDotEntry(const std::wstring& name) { return name == L"." || name == L".."; }

}  // namespace

bool ListedByMask(std::uint32_t entryAttributes, std::int32_t mask) {
  // With mask 49 a hidden folder (0x12) leaves the hidden bit 0x02 and is dropped; read-only and
  // archive are outside kMaskedBits and never hide an entry.
  return (entryAttributes & kMaskedBits & ~static_cast<std::uint32_t>(mask)) == 0;
}

WalkResult FolderWalk::Walk(const std::wstring& folder, const Visitor& visit) {
  result_ = WalkResult{};
  nextTick_ = tickEvery_;
  path_.clear();
  Enter(folder, false, visit);
  path_.clear();
  return result_;
}

const std::optional<FolderIdentity>& FolderWalk::IdentityOf(FileSystem& files, Ancestor& folder) {
  if (!folder.IdAsked) {
    // Set before the query, so that a failed one is not repeated either.
    folder.IdAsked = true;
    folder.Id = files.IdentifyFolder(folder.Path);
    if (folder.Id && !folder.Id->Known()) folder.Id.reset();
  }
  return folder.Id;
}

// The listings are compared first: the same folder always lists alike, so only a folder that
// lists like an ancestor has its identity asked (and the ancestor's), to tell it from a
// look-alike.
bool FolderWalk::MetBefore(Ancestor& folder) {
  for (Ancestor& above : path_) {
    if (above.Fingerprint != folder.Fingerprint) continue;
    const std::optional<FolderIdentity>& id = IdentityOf(files_, folder);
    const std::optional<FolderIdentity>& aboveId = IdentityOf(files_, above);
    // Without both identities the equal listings decide alone, and the folder counts as met.
    if (!id || !aboveId || *id == *aboveId) return true;
  }
  return false;
}

void FolderWalk::Enter(const std::wstring& folder, bool linked, const Visitor& visit) {
  if (result_.Stopped || result_.Bounded) return;
  if (result_.Folders >= limits_.Folders || result_.Entries >= limits_.Entries) {
    result_.Bounded = true;
    return;
  }
  std::vector<FolderEntry> entries;
  files_.ListFolder(folder, entries);  // what was listed counts, also before a failure
  ++result_.Folders;
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const FolderEntry& e) { return IsDotEntry(e.Name); }),
                entries.end());
  // The check at the top keeps this subtraction above zero. With 199,990 of 200,000 entries seen
  // and 25 listed, 10 are kept: the visitor still gets them, but nothing below is entered.
  if (entries.size() > limits_.Entries - result_.Entries) {
    entries.resize(limits_.Entries - result_.Entries);
    result_.Bounded = true;
  }
  result_.Entries += entries.size();

  // Taken before the mask and the top filter, so entries they drop still count in the comparison,
  // and before the loop below moves the names out.
  Ancestor self{folder, Fingerprint(entries), std::nullopt, false};
  if (linked && MetBefore(self)) return;

  std::vector<FolderEntry> listed;
  listed.reserve(entries.size());
  const bool top = path_.empty();
  for (FolderEntry& entry : entries) {
    if (!ListedByMask(entry.Attributes, mask_)) continue;
    if (top && leaveOutAtTop_ && leaveOutAtTop_(entry)) continue;
    listed.push_back(std::move(entry));
  }
  const std::vector<std::size_t> into = visit(folder, listed);
  // One call per folder at most: with a step of 100 and 350 entries in the first folder, the tick
  // runs once and is next due at 400.
  if (tick_ && tickEvery_ > 0 && result_.Entries >= nextTick_) {
    while (nextTick_ <= result_.Entries) nextTick_ += tickEvery_;
    if (!tick_()) result_.Stopped = true;
  }
  // The folder itself has been visited by now; only its subfolders are left out, and Bounded stays
  // unset.
  if (static_cast<int>(path_.size()) >= kMaxDepth) return;
  path_.push_back(std::move(self));
  for (std::size_t index : into) {
    if (result_.Stopped || result_.Bounded) break;
    // Bad indexes and plain files are skipped, so a visitor may return more than the folders.
    if (index >= listed.size()) continue;
    const FolderEntry& entry = listed[index];
    if (!(entry.Attributes & attr::Directory)) continue;
    const std::wstring path = folder + entry.Name;
    if (path.size() + 1 > kMaxPathChars) continue;
    // The flag is inherited: below one link, every deeper folder is checked against its ancestors.
    Enter(path + L"\\", linked || (entry.Attributes & attr::ReparsePoint), visit);
  }
  path_.pop_back();
}

// The walk keeps a reference to `files`, which must outlive it.
FolderWalk FavoritesFolderWalk(FileSystem& files) {
  FolderWalk walk(files, kFavoritesListingMask);
  walk.LeaveOutAtTop([](const FolderEntry& entry) { return IsIconFolderName(entry.Name); });
  return walk;
}

std::vector<FoundShortcut> FindShortcuts(FolderWalk& walk, const std::wstring& favorites,
                                         WalkResult& result) {
  std::vector<FoundShortcut> found;
  result = walk.Walk(favorites,
                     [&found](const std::wstring& folder, const std::vector<FolderEntry>& listed) {
                       std::vector<std::size_t> into;
                       for (std::size_t i = 0; i < listed.size(); ++i) {
                         if (IsShortcutEntry(listed[i]))
                           found.push_back({folder + listed[i].Name, listed[i].Listed()});
                         else
                           into.push_back(i);
                       }
                       return into;
                     });
  return found;
}

// Without the folder bit in the attributes no subfolder is listed, so the search stays in sDir.
std::vector<std::wstring> clsFiles::Find(std::wstring sDir) {
  if (sDir.empty() || sDir.back() != L'\\') sDir += L'\\';
  std::vector<std::wstring> results;
  FolderWalk walk(files_, attributes_);
  walk.EveryEntries(tickEvery_, tick_);
  lastWalk_ =
      walk.Walk(sDir, [&](const std::wstring& folder, const std::vector<FolderEntry>& listed) {
        std::vector<std::size_t> into(listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
          if (MatchesWildcard(listed[i].Name, pattern_, CaseMode::Ignore))
            results.push_back(folder + listed[i].Name);
          // Every index goes back, matching or not, so that folders whose own names miss the
          // pattern are searched too.
          into[i] = i;
        }
        return into;
      });
  return results;
}

}  // namespace wisket
