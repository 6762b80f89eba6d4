// The whole run over the code list: each code's page is downloaded into its page file, which
// is read back, cut into note items and decoded; accepted notes print as comma-separated
// lines, rejected ones print the reason. After the last code the run waits for a key and
// prints all accepted lines once more, then writes the files for spreadsheets that the
// settings name.
#pragma once

#include "driver/settings.h"

void runBatch(const Settings& settings);
