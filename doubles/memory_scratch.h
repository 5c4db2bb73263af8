#pragma once
// A scratch on the heap, for the native tests: it keeps the sizes it gave, and can be told that
// from some chunk on none can be had (a temporary folder full or closed to the program).
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/scratch.h"

namespace wisket::testing {

class MemoryScratch final : public Scratch {
 public:
  void* NewChunk(std::size_t bytes) override {
    ++asked;
    if (refuseFrom != 0 && asked >= refuseFrom) return nullptr;
    chunks_.emplace_back(new char[bytes]);
    given.push_back(bytes);
    return chunks_.back().get();
  }

  std::size_t refuseFrom = 0;  // the first chunk (counted from 1) that cannot be had; 0: none
  std::size_t asked = 0;
  std::vector<std::size_t> given;  // the size of each chunk given, in order

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
};

}  // namespace wisket::testing
