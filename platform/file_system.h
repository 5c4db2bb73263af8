#pragma once
// The file system as the core needs it. Paths are plain texts with "\" separators, exactly as
// the core builds them; the adapter passes them to the wide Windows functions unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace wisket {

namespace attr {
constexpr std::uint32_t ReadOnly = 0x1;
constexpr std::uint32_t Hidden = 0x2;
constexpr std::uint32_t System = 0x4;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t ReparsePoint = 0x400;
}  // namespace attr

// What a folder listing says of a file beside its name: its size in bytes and its times (UTC
// file times, 0 where the listing gave none).
struct ListedFile {
  std::uint64_t Size = 0;
  std::uint64_t LastWrite = 0;
  std::uint64_t Created = 0;
};

struct FolderEntry {
  std::wstring Name;
  std::uint32_t Attributes = 0;
  std::uint64_t Size = 0;  // in bytes, as the listing gave it (0 for a folder)
  std::uint64_t LastWrite = 0;
  std::uint64_t Created = 0;
  ListedFile Listed() const { return {Size, LastWrite, Created}; }
};

// Identifies a folder whatever path reaches it (volume serial number and file id), so a walk
// can tell that a link led it back into a folder it has already entered. The file id has 128
// bits where the platform gives them (FileIdHigh is 0 otherwise). An id of 0 is no identity:
// some file systems report it for every folder.
struct FolderIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t FileId = 0;
  std::uint64_t FileIdHigh = 0;
  bool Known() const { return FileId != 0 || FileIdHigh != 0; }
  friend bool operator==(const FolderIdentity& a, const FolderIdentity& b) {
    return a.Volume == b.Volume && a.FileId == b.FileId && a.FileIdHigh == b.FileIdHigh;
  }
  friend bool operator<(const FolderIdentity& a, const FolderIdentity& b) {
    if (a.Volume != b.Volume) return a.Volume < b.Volume;
    return a.FileIdHigh != b.FileIdHigh ? a.FileIdHigh < b.FileIdHigh : a.FileId < b.FileId;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Every entry of the folder (folder ends in "\"), hidden and system ones and "." and ".."
  // included when the platform delivers them, in the platform's delivery order. The core
  // applies its own attribute mask. False when the folder cannot be listed completely; entries
  // then hold what was listed before the failure.
  virtual bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) = 0;
  virtual std::optional<std::uint32_t> GetAttributes(const std::wstring& path) = 0;
  virtual bool SetAttributes(const std::wstring& path, std::uint32_t attributes) = 0;
  virtual bool CreateFolder(const std::wstring& path) = 0;
  // Copies a file, replacing a file of the target's name.
  virtual bool CopyOver(const std::wstring& from, const std::wstring& to) = 0;
  virtual Status ReadFile(const std::wstring& path, std::string& bytes) = 0;
  // Replaces the whole file atomically: written beside it, flushed, then moved over it. On a
  // failure the previous file is left whole.
  virtual Status ReplaceContents(const std::wstring& path, const std::string& bytes) = 0;
  virtual std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path) = 0;
};

}  // namespace wisket
