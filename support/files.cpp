#include "support/files.h"

#include <optional>

#include "support/wildcard.h"

namespace wisket {

namespace {

constexpr std::uint32_t kMaskedBits = attr::Hidden | attr::System | attr::Directory;

// Limits that end a walk even where the platform cannot identify a folder (so a loop goes
// unnoticed): far beyond any real favourites tree, and the longest path the wide Windows
// functions accept.
constexpr int kMaxDepth = 512;
constexpr std::size_t kMaxPathChars = 32767;

// FNV-1a over the names and attributes in listing order.
std::uint64_t Fingerprint(const std::vector<FolderEntry>& entries) {
  std::uint64_t h = 14695981039346656037ULL;
  auto mix = [&h](std::uint64_t v) {
    h ^= v;
    h *= 1099511628211ULL;
  };
  for (const FolderEntry& e : entries) {
    for (wchar_t c : e.Name) mix(static_cast<std::uint32_t>(c));
    mix(0x10000 + std::uint64_t{e.Attributes});
  }
  return h;
}

}  // namespace

bool ListedByMask(std::uint32_t entryAttributes, std::int32_t mask) {
  return (entryAttributes & kMaskedBits & ~static_cast<std::uint32_t>(mask)) == 0;
}

void FolderWalk::Walk(const std::wstring& folder, const Visitor& visit) {
  entered_.clear();
  Enter(folder, 0, visit);
  entered_.clear();
}

void FolderWalk::Enter(const std::wstring& folder, int depth, const Visitor& visit) {
  std::vector<FolderEntry> entries;
  files_.ListFolder(folder, entries);  // what was listed counts, also before a failure
  std::optional<FolderIdentity> id = files_.IdentifyFolder(folder);
  if (id && id->Known() && !entered_.emplace(*id, Fingerprint(entries)).second) return;

  std::vector<FolderEntry> listed;
  listed.reserve(entries.size());
  for (FolderEntry& entry : entries) {
    if (entry.Name == L"." || entry.Name == L"..") continue;
    if (ListedByMask(entry.Attributes, mask_)) listed.push_back(std::move(entry));
  }
  const std::vector<std::wstring> into = visit(folder, listed);
  if (depth >= kMaxDepth) return;
  for (const std::wstring& name : into) {
    if (tick_ && tickEvery_ > 0 && ++seen_ % tickEvery_ == 0) tick_();
    const std::wstring path = folder + name;
    if (path.size() + 1 > kMaxPathChars) continue;
    const std::optional<std::uint32_t> attributes = files_.GetAttributes(path);
    if (attributes && (*attributes & attr::Directory)) Enter(path + L"\\", depth + 1, visit);
  }
}

std::vector<std::wstring> clsFiles::Find(std::wstring sDir) {
  if (sDir.empty() || sDir.back() != L'\\') sDir += L'\\';
  std::vector<std::wstring> results;
  FolderWalk walk(files_, attributes_);
  walk.EveryEntries(tickEvery_, tick_);
  walk.Walk(sDir, [&](const std::wstring& folder, const std::vector<FolderEntry>& listed) {
    std::vector<std::wstring> names;
    names.reserve(listed.size());
    for (const FolderEntry& entry : listed) {
      if (MatchesWildcard(entry.Name, pattern_, CaseMode::Ignore))
        results.push_back(folder + entry.Name);
      names.push_back(entry.Name);
    }
    return names;
  });
  return results;
}

}  // namespace wisket
