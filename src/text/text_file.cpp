/*
 * Reads stored text into trimmed lines, joins lines into items, converts line ends both ways and
 * creates folders. readTextLines passes what readFileOrReport read to trimmedLines, which runs
 * fromCrLf before splitLines, so no CR of a line end reaches the trimming. The functions share no
 * state, but splitLines returns views into its argument, which must outlive them.
 */
#include "text/text_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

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
    // Steps over the LF; after a last line without one this passes the size, which ends the loop.
    // "a\n\nb" gives "a", "" and "b".
    from = end + 1;
  }
  return lines;
}

std::string fromCrLf(std::string_view bytes) {
  // The result is never longer than the input, so one buffer of that size is enough and is cut to
  // length at the end.
  std::string out(bytes.size(), '\0');
  char* to = out.data();
  size_t from = 0;
  while (from < bytes.size()) {
    const void* found = std::memchr(bytes.data() + from, '\r', bytes.size() - from);
    const size_t cr = found ? static_cast<const char*>(found) - bytes.data() : bytes.size();
    // The run up to the CR, and the CR itself unless a LF follows it.
    const bool lineEnd = cr + 1 < bytes.size() && bytes[cr + 1] == '\n';
    // In "a\r\nb" the run is 1 byte, "a", and the LF opens the next run; in "a\rb" it is 2, which
    // keeps the lone CR.
    const size_t run = cr - from + (cr < bytes.size() && !lineEnd);
    std::memcpy(to, bytes.data() + from, run);
    to += run;
    from = cr + 1;
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

std::string toCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // A CR already before the LF stays, so "\r\n" becomes "\r\r\n", which fromCrLf turns back into
    // "\r\n".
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
  for (std::string_view line : splitLines(text)) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    // Copies the piece, since the views point into the local text. Only spaces are trimmed, tabs
    // stay: "  ab " has first 2 and last 3, so 2 bytes are kept.
    lines.emplace_back(line.substr(first, line.find_last_not_of(' ') + 1 - first));
  }
  return lines;
}

std::vector<std::string> readTextLines(const std::string& path, KeyWait keyWait) {
  const std::optional<std::string> bytes = readFileOrReport(path, {}, keyWait);
  // The caller cannot tell this from a file that holds only blank lines.
  if (!bytes) return {};
  return trimmedLines(*bytes);
}

std::vector<std::string> splitItems(const std::vector<std::string>& lines,
                                    std::string_view separator) {
  std::vector<std::string> items;
  std::string pending;
  for (const std::string& line : lines) {
    // The last occurrence starts after the first byte exactly when any occurrence does.
    const bool endsItem = findText(line, separator, 1) != std::string::npos;
    pending += line;
    if (endsItem) {
      items.push_back(std::move(pending));
      // A moved-from string has no specified content, so it is emptied before the next item
      // starts.
      pending.clear();
    }
  }
  return items;
}

FolderMade makeFolders(const std::string& path) {
  // The loop stops at a root such as "/", which is its own parent and would otherwise never end.
  std::filesystem::path folder = filesystemPath(path);
  // "a/b/" names the folder "a/b", whose own name would otherwise be empty.
  while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return FolderMade::kWasThere;
  std::filesystem::create_directories(folder, error);
  // The folder's presence decides, not the error of the call before, which this check overwrites.
  return std::filesystem::is_directory(folder, error) ? FolderMade::kMade : FolderMade::kFailed;
}
