#pragma once
// clsFiles: finds the entries below a folder whose names match a wildcard pattern, listing one
// folder at a time and descending into every listed subfolder. Each folder is entered at most
// once (by identity), so a link back up the tree cannot make a walk recurse forever.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace wisket {

// The listing rule: an entry is listed when each of the bits hidden, system and folder that
// it carries is also in the mask; one carrying none of them is always listed.
bool ListedByMask(std::uint32_t entryAttributes, std::int32_t mask);

class clsFiles {
 public:
  explicit clsFiles(FileSystem& files) : files_(files) {}

  std::vector<std::wstring> Find(std::wstring sDir);
  std::int32_t Attributes() const { return attributes_; }
  void Attributes(std::int32_t value) { attributes_ = value; }
  const std::wstring& Pattern() const { return pattern_; }
  void Pattern(const std::wstring& value) { pattern_ = value; }

 private:
  std::vector<std::wstring> ListFolder(const std::wstring& sDir);
  // depth counts the folders above sDir in this walk; it bounds folders that cannot be identified.
  void WalkFolder(const std::wstring& sDir, int depth = 0);

  FileSystem& files_;
  std::wstring pattern_ = L"*.*";
  std::int32_t attributes_ = 49;
  std::vector<std::wstring>* results_ = nullptr;
  std::set<FolderIdentity> entered_;
};

}  // namespace wisket
