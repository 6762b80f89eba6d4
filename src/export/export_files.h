// Writes the two files of a run for spreadsheets and pandas, the records file and the
// consensus file, the way page files are written: a temporary file beside the target,
// flushed and renamed over it, so the target is the earlier file or the whole new one.
#pragma once

#include <string>
#include <vector>

#include "export/coded_record.h"
#include "export/csv_file.h"

// The records file (recordsFileBytes) at path. False when it cannot be written.
bool writeRecordsFile(const std::string& path, const std::vector<CodedRecord>& records,
                      CsvEncoding encoding);

// The consensus file (consensusTable as csvFileBytes) at path. False when it cannot be
// written.
bool writeConsensusFile(const std::string& path, const std::vector<CodedRecord>& records,
                        CsvEncoding encoding);
