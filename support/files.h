#pragma once
// Walking folder trees: the one walk that the cleaner's clsFiles and the settings program's
// favourites tree share, and clsFiles, which finds the entries below a folder whose names match
// a wildcard pattern.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "support/favorites.h"

namespace wisket {

// The listing rule: an entry is listed when each of the bits hidden, system and folder that
// it carries is also in the mask; one carrying none of them is always listed.
bool ListedByMask(std::uint32_t entryAttributes, std::int32_t mask);

// Lists one folder at a time with an attribute mask and descends into the subfolders the
// visitor names, each read afresh: one whose attributes cannot be read, or that is no folder,
// is not entered. A listing that fails part way still hands over what it listed; a folder that
// cannot be listed at all has no entries.
//
// A folder is entered at most once: one met again (a link back up the tree, or a second link
// to the same place) was walked completely the first time. "Again" means the same identity and
// the same listing. The identity alone is not trusted, as some file systems give one id to
// several folders (and an id of 0 is no identity at all); two different folders with one id
// practically never list the same entries, while the same folder always does. Where a folder
// has no identity the depth and path bounds end the walk instead, so a link loop there is
// walked down to them.
class FolderWalk {
 public:
  // Receives a folder (ending in "\") and its listed entries, "." and ".." left out; returns
  // the names of the entries to descend into.
  using Visitor = std::function<std::vector<std::wstring>(const std::wstring& folder,
                                                          const std::vector<FolderEntry>& listed)>;

  FolderWalk(FileSystem& files, std::int32_t mask) : files_(files), mask_(mask) {}
  // folder ends in "\".
  void Walk(const std::wstring& folder, const Visitor& visit);
  // Called after every `count` entries the walk looks into (each an attribute read), so that a
  // window can handle its events during a long walk; nothing by default.
  void EveryEntries(std::uint32_t count, std::function<void()> call) {
    tickEvery_ = count;
    tick_ = std::move(call);
  }

 private:
  // depth counts the folders above `folder` in this walk.
  void Enter(const std::wstring& folder, int depth, const Visitor& visit);

  FileSystem& files_;
  std::int32_t mask_;
  std::set<std::pair<FolderIdentity, std::uint64_t>> entered_;  // identity, listing fingerprint
  std::uint32_t tickEvery_ = 0, seen_ = 0;
  std::function<void()> tick_;
};

class clsFiles {
 public:
  explicit clsFiles(FileSystem& files) : files_(files) {}

  std::vector<std::wstring> Find(std::wstring sDir);
  std::int32_t Attributes() const { return attributes_; }
  void Attributes(std::int32_t value) { attributes_ = value; }
  const std::wstring& Pattern() const { return pattern_; }
  void Pattern(const std::wstring& value) { pattern_ = value; }
  // As FolderWalk::EveryEntries, for the walks of Find.
  void EveryEntries(std::uint32_t count, std::function<void()> call) {
    tickEvery_ = count;
    tick_ = std::move(call);
  }

 private:
  FileSystem& files_;
  std::wstring pattern_ = L"*.*";
  std::int32_t attributes_ = kFavoritesListingMask;
  std::uint32_t tickEvery_ = 0;
  std::function<void()> tick_;
};

}  // namespace wisket
