/*
 * Takes both clocks from POSIX calls, reading the time once so that the UTC and local fields
 * describe the same moment.
 */
#include <time.h>

#include "driver/wall_clock.h"

namespace {

ClockFields fieldsOf(const tm& t) {
  // tm counts years from 1900 and months from 0.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace

WallTime wallTimeNow() {
  const time_t now = time(nullptr);
  tm utc{};
  tm local{};
  gmtime_r(&now, &utc);
  localtime_r(&now, &local);
  return wallTimeOf(fieldsOf(utc), fieldsOf(local));
}

long long steadyMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
