#pragma once
// Local wall-clock time and the platform's time conversions (FILETIME values as uint64_t).
#include <cstdint>
#include <optional>

namespace wisket {

struct SystemTime {
  std::uint16_t Year = 0, Month = 0, DayOfWeek = 0, Day = 0;
  std::uint16_t Hour = 0, Minute = 0, Second = 0, Milliseconds = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual SystemTime LocalTime() = 0;  // GetLocalTime
  // SystemTimeToFileTime, no time-zone conversion; nullopt when the platform refuses.
  virtual std::optional<std::uint64_t> SystemTimeToFileTime(const SystemTime& time) = 0;
  // LocalFileTimeToFileTime; nullopt when the platform refuses.
  virtual std::optional<std::uint64_t> LocalFileTimeToFileTime(std::uint64_t localTime) = 0;
};

}  // namespace wisket
