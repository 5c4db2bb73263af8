/*
 * Collects URL texts by appending, then exposes them for counting and read-only iteration.
 */
#pragma once
// URL texts in insertion order; duplicates allowed.
#include <cstdint>
#include <string>
#include <vector>

namespace wisket {

class UrlCollection {
 public:
  // Appending may reallocate the vector, so iterators obtained earlier must not be used
  // afterwards.
  void Add(std::wstring text) { items_.push_back(std::move(text)); }
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  std::vector<std::wstring>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::wstring>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<std::wstring> items_;
};

}  // namespace wisket
