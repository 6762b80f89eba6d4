/*
 * Converts line ends in memory, between the raw file bytes and the table or text.
 */
#include "diag/table_file.h"

#include "diag/list_utils.h"
#include "text/text_file.h"

std::vector<std::vector<std::string>> readTable(const std::string& path,
                                                std::string_view separator) {
  std::string bytes;
  if (!readFileBytes(path, &bytes)) return {};
  const std::string text = fromCrLf(bytes);
  std::vector<std::vector<std::string>> rows;
  for (std::string_view line : splitLines(text)) {
    // A non-empty line without the separator still adds a row, one with no fields.
    if (!line.empty()) rows.push_back(splitText(line, separator));
  }
  return rows;
}

bool writeTextFile(const std::string& path, std::string_view text, std::string* err) {
  // The final line end is added before the conversion, so it too becomes CR LF.
  return writeFileReplacing(path, toCrLf(std::string(text) + "\n"), err);
}
