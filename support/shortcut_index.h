#pragma once
// The cleaner's index of shortcut contents: each shortcut's bytes kept from earlier runs, keyed
// by what the folder listing already says of the file (its full path, size, last-write and
// creation times), so that a run reads only the shortcuts that changed.
//
// An entry is only kept when it cannot go stale: the file's times are known and its last write
// lies at least a margin (more than the coarsest file system's two seconds) before the moment
// the run began listing the folder. A file written later than that, at the same moment or with
// a time in the future could still change within the same time stamp, so it is read every time
// until it has stood still long enough. Any later change of the file moves its last-write time,
// and so its key, and the file is read afresh.
//
// The index lives in one small binary file of its own per user (ShortcutIndexFile): a magic, a
// version, the favourites folder it belongs to, the entries and a checksum over all of them.
// Anything wrong with that file (missing, short, foreign, damaged, absurd) means an empty index:
// every shortcut is read, nothing is reported, and the run goes on as without an index.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/file_system.h"
#include "platform/profile_files.h"
#include "platform/shell.h"

namespace wisket {

struct ShortcutIndexLimits {
  // Past either bound the entries this run did not look up are dropped: below them an entry is
  // kept whether or not its file was met, so that favourites moved away and back cost nothing.
  std::size_t Entries = 100000;
  std::size_t FileBytes = std::size_t{32} << 20;
  // A larger shortcut is read every time.
  std::size_t EntryBytes = std::size_t{64} << 10;
  // How long before the listing a file's times must lie to be trusted, in 100 ns ticks.
  std::uint64_t TrustMargin = 3 * 10000000ULL;
};

// "<the user's local application data>\Wisket\Shortcuts.idx", or empty when the shell knows no
// such folder (there is no index then).
std::wstring ShortcutIndexFile(Shell& shell);

// Stands in for the platform's shortcut files during the favourites phase: a listed read that
// matches a trusted entry returns the kept bytes without touching the file; every other call
// goes to the files it wraps, and what a listed read found is remembered when it can be trusted.
class ShortcutIndex final : public ProfileFiles {
 public:
  ShortcutIndex(ProfileFiles& inner, FileSystem& files, std::wstring indexFile,
                ShortcutIndexLimits limits = {});

  // Loads the index kept for `favoritesFolder` (ending in "\"); `listedAt` is the UTC file time
  // taken just before that folder's walk began (0: unknown, nothing is then trusted).
  void Begin(const std::wstring& favoritesFolder, std::uint64_t listedAt);
  // Writes the index back when a trusted entry came in or entries went; nothing otherwise. A
  // failure is silent: the next run reads the files. True when the file was written.
  bool Save();

  Status Read(const std::wstring& file, std::string& bytes) override {
    return inner_.Read(file, bytes);
  }
  Status ReadListed(const std::wstring& file, const ListedFile& listed,
                    std::string& bytes) override;
  Status Replace(const std::wstring& file, const std::string& bytes) override {
    return inner_.Replace(file, bytes);
  }
  void BeginWrites() override { inner_.BeginWrites(); }
  Status LockWithin(std::uint32_t waitMs) override { return inner_.LockWithin(waitMs); }
  void Unlock() override { inner_.Unlock(); }

  std::size_t Entries() const { return entries_.size(); }
  std::size_t Answered() const { return answered_; }  // listed reads this run served from it

 private:
  struct Entry {
    std::uint64_t LastWrite = 0;
    std::uint64_t Created = 0;
    std::string Bytes;
    bool Seen = false;  // looked up by this run
  };
  bool Trusted(const ListedFile& listed) const;
  bool WithinBound();
  bool Load(const std::string& file);
  void KeepWithinBounds();
  static std::size_t EntrySize(const std::wstring& path, const std::string& bytes);
  std::size_t HeadSize() const;
  std::size_t FileSize() const;

  ProfileFiles& inner_;
  FileSystem& files_;
  std::wstring indexFile_;
  ShortcutIndexLimits limits_;
  std::wstring folder_;  // empty until Begin
  std::uint64_t listedAt_ = 0;
  std::unordered_map<std::wstring, Entry> entries_;  // by path below folder_
  bool changed_ = false;
  std::size_t answered_ = 0;
  std::size_t seenEntries_ = 0;  // entries this run looked up or stored, and their size in the file
  std::size_t seenBytes_ = 0;
};

}  // namespace wisket
