/*
 * Builds the complete bytes of a file in memory before writeFileReplacing is called, so the target
 * is not touched while they are made. A caller learns of a failure from the returned false alone.
 */
#include "export/export_files.h"

#include "export/consensus.h"
#include "export/records_file.h"
#include "text/text_file.h"

namespace {

bool writeBytes(const std::string& path, const std::string& bytes) {
  std::string ignored;
  return writeFileReplacing(path, bytes, &ignored);
}

}  // namespace

bool writeRecordsFile(const std::string& path, const std::vector<CodedRecord>& records,
                      CsvEncoding encoding) {
  return writeBytes(path, recordsFileBytes(records, encoding));
}

bool writeConsensusFile(const std::string& path, const std::vector<CodedRecord>& records,
                        CsvEncoding encoding) {
  return writeBytes(path, csvFileBytes(consensusTable(records, encoding), encoding));
}
