// The files a run writes after its last code and before its final pause, so that a user who
// closes the window at the pause loses none of them: the records and consensus files for
// spreadsheets that the settings name.
#pragma once

#include <vector>

#include "driver/settings.h"
#include "export/coded_record.h"

// Writes each file that the settings name; each one that cannot be written is reported with
// one console line, and its earlier file stays. True when every file asked for was written.
bool writeRunFiles(const Settings& settings, const std::vector<CodedRecord>& records);
