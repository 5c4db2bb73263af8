#pragma once
// The URL cache's two-call fetch: a sizing call without a buffer, then a block of exactly the
// size the platform asked for, whose first 32-bit word carries that size, then the real call.
// Kept free of Windows types so the protocol's branches are tested natively with fake calls.
#include <cstdint>
#include <cstring>

namespace wisket {

constexpr std::uint32_t kErrorInsufficientBuffer = 122;

enum class SizingCall {
  // The sizing call must fail with ERROR_INSUFFICIENT_BUFFER, or there is no entry.
  MustAskForBuffer,
  // The sizing call's result is not looked at; only the size it wrote back counts
  // (FindNextUrlCacheEntry, where a size below 4 ends the enumeration).
  SizeOnly,
};

// call(block, size) -> bool: one platform call, block null for the sizing call.
// lastError() -> uint32: the thread's last error, read straight after the sizing call.
// allocate(size) -> void* (null on failure) and release(block): the block's memory.
// copy(block): takes what it needs out of the block before it is released.
// Returns whether an entry was fetched and copied. The block never outlives the call.
template <typename Call, typename LastError, typename Allocate, typename Release, typename Copy>
bool FetchSized(SizingCall sizing, Call&& call, LastError&& lastError, Allocate&& allocate,
                Release&& release, Copy&& copy) {
  std::uint32_t size = 0;
  const bool sized = call(nullptr, size);
  if (sizing == SizingCall::MustAskForBuffer && (sized || lastError() != kErrorInsufficientBuffer))
    return false;
  // The size goes into the block's first word, so a smaller block could not even hold it.
  if (size < sizeof(std::uint32_t)) return false;
  void* block = allocate(size);
  if (block == nullptr) return false;
  std::memcpy(block, &size, sizeof size);
  const bool fetched = call(block, size);
  if (fetched) copy(static_cast<const void*>(block));
  release(block);
  return fetched;
}

}  // namespace wisket
