#pragma once
// FILETIME and the ports' times (100 ns ticks since 1601, UTC, as one 64-bit number), both ways.
#include <windows.h>

#include <cstdint>

namespace wisket::win32 {

inline std::uint64_t FromFileTime(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

inline FILETIME ToFileTime(std::uint64_t value) {
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace wisket::win32
