#pragma once
// A working list's entries, in order, as (text, tag) pairs, for tests to compare whole lists.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/working_list.h"

namespace wisket::testing {

using Entries = std::vector<std::pair<std::wstring, std::int32_t>>;

inline Entries Contents(const WorkingList& list) {
  Entries out;
  for (std::int32_t i = 0; i < list.Count(); ++i) out.emplace_back(list.TextAt(i), list.TagAt(i));
  return out;
}

}  // namespace wisket::testing
