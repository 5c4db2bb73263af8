#pragma once
// Sort keys of the user's default locale, case ignored, word sort.
#include <vector>

#include "platform/collation.h"

namespace wisket::win32 {

// Called once per cache entry, so the key is built in a buffer that lives with the adapter and
// only grows; one LCMapStringW call per key in the usual case.
class Win32Collation final : public Collation {
 public:
  std::string SortKey(const std::wstring& text) override;

 private:
  std::vector<char> buffer_ = std::vector<char>(1024);
};

}  // namespace wisket::win32
