#include "platform/win32/clock.h"

#include <windows.h>

#include "platform/win32/file_time.h"

namespace wisket::win32 {

namespace {

SYSTEMTIME ToSystemTime(const SystemTime& t) {
  SYSTEMTIME st;
  st.wYear = t.Year;
  st.wMonth = t.Month;
  st.wDayOfWeek = t.DayOfWeek;
  st.wDay = t.Day;
  st.wHour = t.Hour;
  st.wMinute = t.Minute;
  st.wSecond = t.Second;
  st.wMilliseconds = t.Milliseconds;
  return st;
}

}  // namespace

SystemTime Win32Clock::LocalTime() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  SystemTime t;
  t.Year = st.wYear;
  t.Month = st.wMonth;
  t.DayOfWeek = st.wDayOfWeek;
  t.Day = st.wDay;
  t.Hour = st.wHour;
  t.Minute = st.wMinute;
  t.Second = st.wSecond;
  t.Milliseconds = st.wMilliseconds;
  return t;
}

std::optional<std::uint64_t> Win32Clock::SystemTimeToFileTime(const SystemTime& t) {
  const SYSTEMTIME st = ToSystemTime(t);
  FILETIME ft;
  if (!::SystemTimeToFileTime(&st, &ft)) return std::nullopt;
  return FromFileTime(ft);
}

std::optional<std::uint64_t> Win32Clock::LocalFileTimeToFileTime(std::uint64_t localTime) {
  FILETIME local = ToFileTime(localTime);
  FILETIME utc;
  // Applies the daylight-saving offset in force now, not the one at localTime.
  if (!::LocalFileTimeToFileTime(&local, &utc)) return std::nullopt;
  return FromFileTime(utc);
}

// Unlike LocalFileTimeToFileTime, which applies today's bias to any date, this applies the bias
// the zone's rule gives for the date converted.
// https://learn.microsoft.com/windows/win32/api/timezoneapi/nf-timezoneapi-tzspecificlocaltimetosystemtime
std::optional<std::uint64_t> Win32Clock::LocalTimeToUtc(const SystemTime& localTime) {
  const SYSTEMTIME local = ToSystemTime(localTime);
  SYSTEMTIME utc;
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) return std::nullopt;
  FILETIME ft;
  if (!::SystemTimeToFileTime(&utc, &ft)) return std::nullopt;
  return FromFileTime(ft);
}

// Whole seconds and the rest converted apart, so that the product cannot overflow however long
// the machine has run.
std::uint64_t Win32Clock::Microseconds() {
  static const std::uint64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? static_cast<std::uint64_t>(f.QuadPart) : 1;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
  return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

}  // namespace wisket::win32
