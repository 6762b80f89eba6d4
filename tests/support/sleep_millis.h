// A pause of some milliseconds for tests and benchmarks, taken up again after a signal.
// (nanosleep: <chrono> holds a literal that the GBK execution character set cannot take.)
#pragma once

#include <time.h>

#include <cerrno>

inline void sleepMillis(long millis) {
  timespec left{millis / 1000, (millis % 1000) * 1'000'000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
