/*
 * Turns a conversion that the system refuses into nullopt, and keeps no state in the object.
 */
#pragma once
// Local time and FILETIME conversions over kernel32.
#include "platform/clock.h"

namespace wisket::win32 {

class Win32Clock final : public Clock {
 public:
  SystemTime LocalTime() override;
  std::optional<std::uint64_t> SystemTimeToFileTime(const SystemTime& time) override;
  std::optional<std::uint64_t> LocalFileTimeToFileTime(std::uint64_t localTime) override;
  std::optional<std::uint64_t> LocalTimeToUtc(const SystemTime& localTime) override;
  // Read from the performance counter, so only differences between readings mean anything.
  std::uint64_t Microseconds() override;
};

}  // namespace wisket::win32
