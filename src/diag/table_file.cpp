#include "diag/table_file.h"

#include "diag/list_utils.h"
#include "text/text_file.h"

std::vector<std::vector<std::string>> readTable(const std::string& path,
                                                std::string_view separator) {
  std::string bytes;
  if (!readFileBytes(path, &bytes)) return {};
  const std::string text = fromCrLf(bytes);
  std::vector<std::vector<std::string>> rows;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    if (end > from)
      rows.push_back(splitText(std::string_view(text).substr(from, end - from), separator));
    from = end + 1;
  }
  return rows;
}

bool writeTextFile(const std::string& path, std::string_view text, std::string* err) {
  return writeFileReplacing(path, toCrLf(std::string(text) + "\n"), err);
}
