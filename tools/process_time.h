// The processor time a process has used, for the timing tools.
#pragma once

#include <windows.h>
// After <windows.h>.
#include <winternl.h>

#include <cstring>
#include <vector>

namespace timing {

// A process's user and kernel time in milliseconds from the system's process list (under Wine,
// GetProcessTimes gives nothing for another process); -1 when it is not listed.
inline double ProcessorMs(DWORD pid) {
  using Query = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
  static const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return -1;
  std::vector<unsigned char> buffer(1 << 20);
  ULONG length = 0;
  constexpr ULONG kProcessInformation = 5;
  if (query(kProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &length) != 0)
    return -1;
  for (std::size_t at = 0;;) {
    const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
    if (static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId)) == pid) {
      // UserTime and KernelTime at 40 and 48 in every layout, in 100 ns units.
      LONGLONG user = 0, kernel = 0;
      std::memcpy(&user, buffer.data() + at + 40, sizeof user);
      std::memcpy(&kernel, buffer.data() + at + 48, sizeof kernel);
      return static_cast<double>(user + kernel) / 10000.0;
    }
    if (entry->NextEntryOffset == 0) return -1;
    at += entry->NextEntryOffset;
  }
}

}  // namespace timing
