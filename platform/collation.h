#pragma once
// The user's locale-aware, case-insensitive word sort, as sort keys: two keys compare with
// memcmp (std::string's operator<) exactly as the platform compares their texts.
#include <string>

namespace wisket {

class Collation {
 public:
  virtual ~Collation() = default;
  virtual std::string SortKey(const std::wstring& text) = 0;
};

}  // namespace wisket
