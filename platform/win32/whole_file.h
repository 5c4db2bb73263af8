#pragma once
// Whole files: read with every share mode, and replaced in one step by a copy written beside
// them. The one replacement routine of the adapters: the settings file, the shortcuts and the
// icon copies all go through ReplaceWholeFile.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/status.h"

namespace wisket::win32 {

// Opened with every share mode, so that the other program can replace the file meanwhile (the
// read then sees the file as it was when opened). With the size a folder listing gave, the file
// is read in one call (one byte more than expected, to see that it has not grown) and its size
// is not asked.
Status ReadWholeFile(const std::wstring& path, std::string& bytes,
                     std::optional<std::uint64_t> expectedSize = std::nullopt);

// Writes a whole file (or an alternate stream, "file:name"), replacing what it held.
Status WriteWholeFile(const std::wstring& path, const std::string& bytes);

// The copies that replacements stopped between their write and their rename left in a folder
// (ReplacementCopyName), removed when their writer is gone: no process of that id runs, or the
// one that does started after the copy was last written. A running writer's copy stays, so a
// sweep needs no lock shared with the other program.
class LeftCopies {
 public:
  // Removes the copies of `file` alone, now: for a file written in a folder that is not the
  // programs' own (the settings file's, a saved report's).
  void SweepCopiesOf(const std::wstring& file);
  // Removes the copies of any file in the folder of `file`, unless this object has swept that
  // folder since it was made or last forgot: a folder's listing costs more the more it holds,
  // so a round of writes that goes through many of its files searches it once.
  void SweepFolderOnce(const std::wstring& file);
  void Forget() { swept_.clear(); }

 private:
  struct IgnoringCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
  };
  void Sweep(const std::wstring& folder, const std::wstring& onlyOf);
  std::set<std::wstring, IgnoringCase> swept_;
};

struct ReplaceOptions {
  // The settings file may not exist yet; a shortcut must (a missing one is never created).
  bool createMissing = false;
  // The old file's access list, when it holds entries of its own that the copy did not get
  // anyway (a list of inherited entries alone is what any new file in the folder gets).
  bool carryAccessList = false;
  // The old file's alternate streams (a download's zone mark, for one).
  bool carryStreams = false;
  // The copy's bytes flushed to the disk before the rename, so that a crash of the system
  // leaves the old bytes or the new, never an empty file. A copy that can be made again from
  // where it came from (an icon from the cache) is not worth the wait.
  bool flush = true;
};

// Replaces the whole file in one step: refuses a folder and a read-only file (some file
// systems, and Wine running as root, would let the rename through); writes
// "<path>.<process id>-<n>.tmp" beside it (so the rename stays on one volume), flushes it (see
// ReplaceOptions) and gives it the old file's hidden, system and archive attributes and what
// `options` carry; then renames it over the file with MoveFileExW(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH). Whatever happens, the file holds its old bytes or the new ones, and
// on a failure no copy is left. A hard link or a link to a file at `path` is replaced as a
// name: what it pointed to keeps its bytes.
//
// Not ReplaceFileW: it is not one step everywhere (Wine's moves the old file away and then the
// copy in, and a program killed between the two leaves no file at all).
Status ReplaceWholeFile(const std::wstring& path, const std::string& bytes,
                        const ReplaceOptions& options);

}  // namespace wisket::win32
