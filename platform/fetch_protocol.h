#pragma once
// The URL cache's fetch protocols, kept free of Windows types so that their branches are tested
// natively with fake calls.
//
// FetchInto: one call per entry into a block kept from one fetch to the next; a second call
// only when the platform answers that the block is too small, into a block grown to the size it
// asked for. FetchSized: the two-call form, a sizing call without a buffer and then a block of
// exactly the size asked (the floor tool times both). In both the block's first 32-bit word
// carries the size passed, as the platform expects of a caller.
#include <cstdint>
#include <cstring>

namespace wisket {

constexpr std::uint32_t kErrorInsufficientBuffer = 122;

enum class SizingCall {
  // A call that fails must fail with ERROR_INSUFFICIENT_BUFFER to be tried again, or there is
  // no entry.
  MustAskForBuffer,
  // The failed call's last error is not looked at; only the size it wrote back counts
  // (FindNextUrlCacheEntry, where a size below 4 ends the enumeration).
  SizeOnly,
};

// call(block, size) -> bool: one platform call, block null for the sizing call.
// lastError() -> uint32: the thread's last error, read straight after a failed call.
// allocate(size) -> void* (null on failure) and release(block): the block's memory.
// copy(block): takes what it needs out of the block before it is released or reused.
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

// The block FetchInto reuses. It only grows; its owner releases it when it is done fetching.
struct KeptBlock {
  void* data = nullptr;
  std::uint32_t size = 0;
};

// Large enough for a record with a long address and its headers, so that growing is rare.
constexpr std::uint32_t kKeptBlockSize = 4096;

// Replaces the kept block by one of `size` bytes; false (and no block) when that fails.
template <typename Allocate, typename Release>
bool RenewBlock(KeptBlock& kept, std::uint32_t size, Allocate&& allocate, Release&& release) {
  if (kept.data != nullptr) release(kept.data);
  kept.data = allocate(size);
  kept.size = kept.data != nullptr ? size : 0;
  return kept.data != nullptr;
}

// One fetch with the kept block; the arguments as for FetchSized. The second call is made only
// when the first failed asking for more than the block holds; it gets exactly the size asked,
// as the sizing protocol's second call does, so that an entry that grows again in between, a
// platform that asks for no more than it had, and a size below the first word all end the
// fetch without an entry, as they do there.
template <typename Call, typename LastError, typename Allocate, typename Release, typename Copy>
bool FetchInto(KeptBlock& kept, SizingCall sizing, Call&& call, LastError&& lastError,
               Allocate&& allocate, Release&& release, Copy&& copy) {
  if (kept.data == nullptr && !RenewBlock(kept, kKeptBlockSize, allocate, release)) return false;
  std::uint32_t size = kept.size;
  std::memcpy(kept.data, &size, sizeof size);
  if (call(kept.data, size)) {
    copy(static_cast<const void*>(kept.data));
    return true;
  }
  if (sizing == SizingCall::MustAskForBuffer && lastError() != kErrorInsufficientBuffer)
    return false;
  if (size < sizeof(std::uint32_t) || size <= kept.size) return false;
  if (!RenewBlock(kept, size, allocate, release)) return false;
  std::memcpy(kept.data, &size, sizeof size);
  if (!call(kept.data, size)) return false;
  copy(static_cast<const void*>(kept.data));
  return true;
}

}  // namespace wisket
