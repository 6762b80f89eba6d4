// An accepted note's record together with the stock code whose page it came from: what the
// run hands over, in print order, for the files that spreadsheets and pandas read.
#pragma once

#include <string>

#include "decode/report_record.h"

struct CodedRecord {
  std::string code;
  ReportRecord record;
};
