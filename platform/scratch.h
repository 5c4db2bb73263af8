#pragma once
// Room for large transient data outside the program's private memory: chunks the system keeps
// in its file cache and writes out only when memory runs short. One scratch holds one owner's
// chunks; they all go when the scratch is destroyed.
#include <cstddef>

namespace wisket {

class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  virtual ~Scratch() = default;

  // A new chunk of at least `bytes` bytes, readable and writable, aligned for any object, at an
  // address that stays valid until the scratch is destroyed; its contents start undefined. Null
  // when no chunk can be had (no room, no rights): the caller keeps its data elsewhere.
  virtual void* NewChunk(std::size_t bytes) = 0;
};

}  // namespace wisket
