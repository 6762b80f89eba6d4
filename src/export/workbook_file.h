// The run's workbook for Excel and WPS: the records, their consensus and the recent revisions
// in one .xlsx file, written the way the other files are: a temporary file beside the target,
// flushed and renamed over it, so the target is the earlier file or the whole new one.
#pragma once

#include <string>
#include <vector>

#include "export/coded_record.h"
#include "export/revision_row.h"
#include "export/workbook.h"

// The workbook at path: sheet 记录 holds the records in the records file's columns (one row
// a record, in the order given), sheet 一致预期 the rows of consensusTable, and, only when
// revisions is given, sheet 修订 one row a revision (code, house, fiscal_year, date_iso,
// prev_date_iso, prev_eps, eps, change, direction). The cells are typed as workbook_cells
// says. False when it cannot be written, with *err saying why; the earlier file then stays.
bool writeWorkbookFile(const std::string& path, const std::vector<CodedRecord>& records,
                       const std::vector<RevisionRow>* revisions, std::string* err,
                       WorkbookMemory memory = WorkbookMemory::kConstant);
