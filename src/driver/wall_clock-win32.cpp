/*
 * Takes both clocks from Win32 calls, deriving local time from the one UTC reading.
 */
#include <windows.h>

#include "driver/wall_clock.h"

namespace {

ClockFields fieldsOf(const SYSTEMTIME& t) {
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

WallTime wallTimeNow() {
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  SYSTEMTIME local = utc;
  // The nullptr selects the system's current time zone.
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  return wallTimeOf(fieldsOf(utc), fieldsOf(local));
}

long long steadyMillis() { return static_cast<long long>(GetTickCount64()); }
