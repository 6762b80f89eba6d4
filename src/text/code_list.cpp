#include "text/code_list.h"

#include <optional>

#include "text/saved_text.h"
#include "text/text_file.h"

std::vector<std::string> readCodeList(const std::string& path, std::string_view advice,
                                      KeyWait keyWait) {
  const std::optional<std::string> bytes = readFileOrReport(path, advice, keyWait);
  if (!bytes) return {};
  return trimmedLines(savedTextAsGbk(*bytes));
}
