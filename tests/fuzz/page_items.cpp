// Any bytes as the content of a page file, read back into lines and cut into note items as
// the batch run does. The lines are those of a plain reading (CR LF read as LF, spaces
// trimmed, empty lines dropped), and every item is a piece of the joined lines, in order; the
// identity of each item is a piece of it that ends at its separator, and a longer number before
// it leaves it the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "text/item_identity.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kNoteSeparator = "────";

std::vector<std::string> plainLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  auto finish = [&] {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) {
      lines.push_back(line.substr(first, line.find_last_not_of(' ') + 1 - first));
    }
    line.clear();
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      finish();
    } else if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
      line.push_back(bytes[i]);
    }
  }
  finish();
  return lines;
}

bool endsAnItem(std::string_view line) {
  const size_t at = line.rfind(kNoteSeparator);
  return at != std::string_view::npos && at > 0;
}

// Empty when each item is the next piece of the joined lines, from the start of a line to the
// end of the line that ends the item, with no line inside it ending one, and no line after
// the last item ends one; else what is wrong.
std::string_view wrongCut(const std::vector<std::string>& lines,
                          const std::vector<std::string>& items) {
  size_t line = 0;
  for (std::string_view item : items) {
    while (true) {
      if (line == lines.size()) return "an item runs past the last line";
      if (!item.starts_with(lines[line])) return "an item is not the next lines";
      item.remove_prefix(lines[line].size());
      if (endsAnItem(lines[line++])) break;
      if (item.empty()) return "an item ends with a line that does not end one";
    }
    if (!item.empty()) return "an item runs past the line that ends it";
  }
  for (; line < lines.size(); ++line) {
    if (endsAnItem(lines[line])) return "a line after the last item ends one";
  }
  return {};
}

// Empty when the item's identity is a piece of it that ends where its last separator does (or
// where it does), and a number before it that has another digit in front is the same item;
// else what is wrong.
std::string_view wrongIdentity(const std::string& item) {
  const std::string_view identity = itemIdentity(item);
  const char* const start = item.data();
  if (identity.data() < start || identity.data() + identity.size() > start + item.size()) {
    return "an item's identity is not a piece of it";
  }
  const size_t separator = item.rfind(kNoteSeparator);
  const size_t end =
      separator == std::string::npos ? item.size() : separator + kNoteSeparator.size();
  if (identity.data() + identity.size() != start + end) {
    return "an item's identity does not end where its separator does";
  }
  const size_t digits = item.find_first_not_of("0123456789");
  if (digits > 0 && digits != std::string::npos && item[digits] == '.' &&
      itemIdentity("9" + item) != identity) {
    return "a number of another digit before it makes another item";
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* file = std::fopen(scratchFilePath().c_str(), "wb");
  const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (!file || std::fclose(file) != 0 || !written) {
    stopOnDifference("the page file could not be written", bytes, {"path", scratchFilePath()},
                     {"wanted", "a file that takes the input"});
  }
  const std::vector<std::string> lines = readTextLines(scratchFilePath());
  std::remove(scratchFilePath().c_str());
  const std::vector<std::string> wantedLines = plainLines(bytes);
  if (lines != wantedLines) {
    stopOnDifference("the lines of a page file", bytes, {"read", showList(lines)},
                     {"plain reading", showList(wantedLines)});
  }
  const std::vector<std::string> items = splitItems(lines, kNoteSeparator);
  if (const std::string_view wrong = wrongCut(lines, items); !wrong.empty()) {
    stopOnDifference(wrong, bytes, {"lines", showList(lines)}, {"items", showList(items)});
  }
  for (const std::string& item : items) {
    if (const std::string_view wrong = wrongIdentity(item); !wrong.empty()) {
      stopOnDifference(wrong, bytes, {"item", item}, {"identity", std::string(itemIdentity(item))});
    }
  }
  return 0;
}
