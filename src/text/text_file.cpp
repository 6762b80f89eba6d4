#include "text/text_file.h"

#include "text/console.h"
#include "text/path_text.h"
#include "text/pause.h"
#include "text/string_helpers.h"

namespace {

constexpr std::string_view kCannotOpenMessage = "未能打开拟读入的文本文件: ";

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

std::string fromCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out.push_back(bytes[i]);
  }
  return out;
}

std::string toCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::optional<std::string> readFileOrReport(const std::string& path, std::string_view advice,
                                            KeyWait keyWait) {
  std::string bytes;
  if (readFileBytes(path, &bytes)) return bytes;
  consoleLine(std::string(kCannotOpenMessage) + displayPath(path));
  if (!advice.empty()) consoleLine(advice);
  pauseForKey(keyWait);
  return std::nullopt;
}

std::vector<std::string> trimmedLines(std::string_view bytes) {
  const std::string text = fromCrLf(bytes);
  std::vector<std::string> lines;
  for (std::string_view piece : splitLines(text)) {
    std::string line(piece);
    if (!trimSpaces(line).empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> readTextLines(const std::string& path, KeyWait keyWait) {
  const std::optional<std::string> bytes = readFileOrReport(path, {}, keyWait);
  if (!bytes) return {};
  return trimmedLines(*bytes);
}

std::vector<std::string> splitItems(const std::vector<std::string>& lines,
                                    std::string_view separator) {
  std::vector<std::string> items;
  std::string pending;
  for (const std::string& line : lines) {
    const size_t lastAt = std::string_view(line).rfind(separator);
    pending += line;
    if (lastAt != std::string_view::npos && lastAt > 0) {
      items.push_back(std::move(pending));
      pending.clear();
    }
  }
  return items;
}
