// The whole run over the code list: each code's page is downloaded into its page file, which
// is read back, cut into note items and decoded; accepted notes print as comma-separated
// lines, rejected ones print the reason. After the last code the run writes the files that
// the settings name, sums itself up on standard error, waits for a key and prints all
// accepted lines once more. While it goes on, the window's title shows how far it has got.
#pragma once

#include "driver/settings.h"
#include "driver/wall_clock.h"

// The run's exit status, as run_summary.h has them: kExitNoCodes when the code list cannot be
// read or holds no code, else kExitFileNotWritten, kExitNothingDownloaded or kExitDone.
// The clock is read at the start (the history's started_at and as_of) and after the last code.
int runBatch(const Settings& settings, const WallClock& clock = wallTimeNow);
