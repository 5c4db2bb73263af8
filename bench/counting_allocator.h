#pragma once
// A counting operator new for the benchmarks: every allocation's usable size is added to what
// lives, and the peak is kept, so a benchmark reads what a phase allocates by the difference.
// The replacements are definitions, not declarations: include this header in exactly one
// translation unit of a benchmark program (each benchmark is one file).
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace wisket::bench {

inline std::atomic<std::size_t> gLive{0}, gPeak{0};

// Starts a measurement: the peak from here on, over what lives now.
inline std::size_t StartCounting() {
  const std::size_t base = gLive.load();
  gPeak = base;
  return base;
}

inline void Count(void* p) {
  if (!p) return;
  const std::size_t now = gLive += malloc_usable_size(p);
  std::size_t peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}

inline void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}

inline void Release(void* p) noexcept {
  if (!p) return;
  gLive -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace wisket::bench

// NOLINTBEGIN(misc-definitions-in-headers): one translation unit per program includes this.
void* operator new(std::size_t n) { return wisket::bench::Allocate(n); }
void* operator new[](std::size_t n) { return wisket::bench::Allocate(n); }
void operator delete(void* p) noexcept { wisket::bench::Release(p); }
void operator delete[](void* p) noexcept { wisket::bench::Release(p); }
void operator delete(void* p, std::size_t) noexcept { wisket::bench::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { wisket::bench::Release(p); }
// NOLINTEND(misc-definitions-in-headers)
