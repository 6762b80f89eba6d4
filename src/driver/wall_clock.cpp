/*
 * Turns fields the platform code has already split into fixed-width, zero-padded texts, with no
 * time zone arithmetic of its own.
 */
#include "driver/wall_clock.h"

#include <cstdio>

WallTime wallTimeOf(const ClockFields& utc, const ClockFields& local) {
  char utcText[32];
  char dateText[16];
  std::snprintf(utcText, sizeof utcText, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.year, utc.month,
                utc.day, utc.hour, utc.minute, utc.second);
  std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d", local.year, local.month, local.day);
  return {utcText, dateText};
}
