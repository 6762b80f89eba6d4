#include "export/workbook_file.h"

#include "export/consensus.h"
#include "export/records_file.h"
#include "export/workbook_cells.h"

namespace {

constexpr std::string_view kRecordsSheet = "记录";
constexpr std::string_view kConsensusSheet = "一致预期";
constexpr std::string_view kRevisionsSheet = "修订";

const std::vector<std::string>& revisionsHeader() {
  static const std::vector<std::string> header = {"code",     "house",         "fiscal_year",
                                                  "date_iso", "prev_date_iso", "prev_eps",
                                                  "eps",      "change",        "direction"};
  return header;
}

}  // namespace

bool writeWorkbookFile(const std::string& path, const std::vector<CodedRecord>& records,
                       const std::vector<RevisionRow>* revisions, std::string* err,
                       WorkbookMemory memory) {
  const FileWriter write = [&](const RuntimeFileNames& names, std::string* why) {
    Workbook book(names, memory);
    book.addSheet(kRecordsSheet, recordsFileHeader());
    for (const CodedRecord& coded : records) book.addRow(recordCells(coded));

    // The workbook's text is Unicode: houses are told apart as the UTF-8 file writes them.
    const std::vector<CsvRow> consensus = consensusTable(records, CsvEncoding::kUtf8WithMark);
    book.addSheet(kConsensusSheet, consensus.front());
    for (size_t row = 1; row < consensus.size(); ++row) book.addRow(consensusCells(consensus[row]));

    if (revisions) {
      book.addSheet(kRevisionsSheet, revisionsHeader());
      for (const RevisionRow& revision : *revisions) book.addRow(revisionCells(revision));
    }
    return book.close(why);
  };
  return replaceFileWrittenBy(path, write, err);
}
