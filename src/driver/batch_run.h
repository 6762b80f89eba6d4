// The whole run over the code list: each code's page is downloaded into its page file, which
// is read back, cut into note items and decoded; accepted notes print as comma-separated
// lines, rejected ones print the reason. After the last code the run writes the files that
// the settings name, waits for a key and prints all accepted lines once more.
#pragma once

#include "driver/settings.h"
#include "driver/wall_clock.h"

// The run's exit status: 1 when a file that the settings ask for could not be written, else 0.
// The clock is read at the start (the history's started_at and as_of) and after the last code.
int runBatch(const Settings& settings, const WallClock& clock = wallTimeNow);
