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
  // LocalFileTimeToFileTime, by the time zone's bias now; nullopt when the platform refuses.
  virtual std::optional<std::uint64_t> LocalFileTimeToFileTime(std::uint64_t localTime) = 0;
  // A local civil time as a UTC file time, by the time zone's rule for that date (summer time
  // or not, as it was or will be then): TzSpecificLocalTimeToSystemTime, then
  // SystemTimeToFileTime; nullopt when the platform refuses.
  virtual std::optional<std::uint64_t> LocalTimeToUtc(const SystemTime& localTime) = 0;
  // A steady count of microseconds from an arbitrary start (QueryPerformanceCounter), for
  // pacing work; it never goes back and says nothing about the date.
  virtual std::uint64_t Microseconds() = 0;
};

}  // namespace wisket
