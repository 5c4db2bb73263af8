#pragma once
// Walking folder trees: the one walk that the cleaner and the settings program's favourites
// tree share, the favourites walk both make with it, and clsFiles, which finds the entries below
// a folder whose names match a wildcard pattern.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "support/favorites.h"

namespace wisket {

// The listing rule: an entry is listed when each of the bits hidden, system and folder that
// it carries is also in the mask; one carrying none of them is always listed.
bool ListedByMask(std::uint32_t entryAttributes, std::int32_t mask);

// What one walk saw, and whether it saw everything.
struct WalkResult {
  std::size_t Folders = 0;  // folders listed
  std::size_t Entries = 0;  // entries listed, "." and ".." left out
  // The walk reached its bound on folders or entries and left the rest unseen.
  bool Bounded = false;
  // The walk was stopped (its tick said so, or the visitor called Stop) before it was done.
  bool Stopped = false;
};

// Bounds on one walk, far beyond any real favourites folder (the largest measured here holds
// 10,000 shortcuts in 200 folders), so that a tree that keeps growing through links cannot hold
// the program for ever or exhaust its memory.
struct WalkLimits {
  std::size_t Folders = 20000;
  std::size_t Entries = 200000;
};

// Lists one folder at a time with an attribute mask and descends into the subfolders the
// visitor names. Only the listing is asked: an entry is entered when its listed attributes say
// it is a folder, and nothing is read afresh. A listing that fails part way still hands over
// what it listed; a folder that cannot be listed at all has no entries.
//
// Loops: a folder counts as met again only when it is one of its own ancestors on the path the
// walk took to it, so a link back up ends at its first repeat, and two folders side by side are
// never taken for one (a second link to the same place is walked again, as what it is: another
// path). A loop needs a link or junction, so only a folder with one on its path (itself
// included) is compared. "The same" means the same listing (names, attributes and sizes) and,
// where both folders have an identity, the same identity: some file systems give one id to
// several folders, and 0 or a failed query is no identity at all, while the same folder always
// lists the same entries. The identities are asked only of a folder that lists like one of its
// ancestors, and of that ancestor, each at most once per walk. Below a link on a file system
// without identities, a folder that lists exactly like one of its ancestors is taken for it.
//
// The depth, the path length and the total of folders and entries are bounded (WalkLimits);
// reaching the total is reported in the result.
class FolderWalk {
 public:
  // Receives a folder (ending in "\") and its listed entries, "." and ".." left out; returns
  // the indexes into `listed` of the entries to descend into, in the order to take them. Only
  // those that the listing shows as folders are entered.
  using Visitor = std::function<std::vector<std::size_t>(const std::wstring& folder,
                                                         const std::vector<FolderEntry>& listed)>;

  FolderWalk(FileSystem& files, std::int32_t mask) : files_(files), mask_(mask) {}
  // folder ends in "\".
  WalkResult Walk(const std::wstring& folder, const Visitor& visit);
  void Limits(const WalkLimits& limits) { limits_ = limits; }
  // The top folder's entries of which `leaveOut` says true are not handed to the visitor and
  // not entered.
  void LeaveOutAtTop(std::function<bool(const FolderEntry&)> leaveOut) {
    leaveOutAtTop_ = std::move(leaveOut);
  }
  // Called whenever `count` more entries have been listed, so that a window can handle its
  // events during a long walk; returning false stops the walk. Nothing by default.
  void EveryEntries(std::uint32_t count, std::function<bool()> call) {
    tickEvery_ = count;
    tick_ = std::move(call);
  }
  // Ends the walk once the visitor returns: nothing more is listed.
  void Stop() { result_.Stopped = true; }

 private:
  struct Ancestor {
    std::wstring Path;
    std::uint64_t Fingerprint = 0;
    std::optional<FolderIdentity> Id;  // asked at most once, when a link is on the path
    bool IdAsked = false;
  };
  // linked: the folder was reached through a link or junction somewhere on its path.
  void Enter(const std::wstring& folder, bool linked, const Visitor& visit);
  bool MetBefore(Ancestor& folder);
  static const std::optional<FolderIdentity>& IdentityOf(FileSystem& files, Ancestor& folder);

  FileSystem& files_;
  std::int32_t mask_;
  WalkLimits limits_;
  std::function<bool(const FolderEntry&)> leaveOutAtTop_;
  std::vector<Ancestor> path_;  // the folders from the top down to the one being entered
  WalkResult result_;
  std::uint32_t tickEvery_ = 0;
  std::size_t nextTick_ = 0;
  std::function<bool()> tick_;
};

// The walk both programs make of the favourites folder: the favourites listing mask, and
// nothing named Icon at the top, whatever it is.
FolderWalk FavoritesFolderWalk(FileSystem& files);

// Every shortcut below the favourites folder (ending in "\"), with the size and times its
// listing gave: for every folder its own shortcuts first, in listing order, then its
// subfolders'.
struct FoundShortcut {
  std::wstring Path;
  ListedFile Listed;
};
std::vector<FoundShortcut> FindShortcuts(FolderWalk& walk, const std::wstring& favorites,
                                         WalkResult& result);

class clsFiles {
 public:
  explicit clsFiles(FileSystem& files) : files_(files) {}

  std::vector<std::wstring> Find(std::wstring sDir);
  std::int32_t Attributes() const { return attributes_; }
  void Attributes(std::int32_t value) { attributes_ = value; }
  const std::wstring& Pattern() const { return pattern_; }
  void Pattern(const std::wstring& value) { pattern_ = value; }
  // As FolderWalk::EveryEntries, for the walks of Find.
  void EveryEntries(std::uint32_t count, std::function<bool()> call) {
    tickEvery_ = count;
    tick_ = std::move(call);
  }
  // What the last Find saw.
  const WalkResult& LastWalk() const { return lastWalk_; }

 private:
  FileSystem& files_;
  std::wstring pattern_ = L"*.*";
  std::int32_t attributes_ = kFavoritesListingMask;
  std::uint32_t tickEvery_ = 0;
  std::function<bool()> tick_;
  WalkResult lastWalk_;
};

}  // namespace wisket
