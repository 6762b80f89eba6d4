#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/console.h"
#include "text/pause.h"
#include "text/string_helpers.h"

namespace {

constexpr std::string_view kCannotOpenMessage = "未能打开拟读入的文本文件: ";

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool fail(std::string* err, std::string_view what) {
  if (err) *err = std::string(what) + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool readFileBytes(const std::string& path, std::string* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return false;
  }
  bytes->clear();
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  // A read that fails part way would otherwise pass for a shorter file.
  const bool readWhole = !std::ferror(file);
  std::fclose(file);
  return readWhole;
}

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

std::optional<std::string> readFileOrReport(const std::string& path) {
  std::string bytes;
  if (readFileBytes(path, &bytes)) return bytes;
  consoleLine(std::string(kCannotOpenMessage) + path);
  pauseForKey();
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

std::vector<std::string> readTextLines(const std::string& path) {
  const std::optional<std::string> bytes = readFileOrReport(path);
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

bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* err) {
  const std::string folder = folderOf(path);
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return fail(err, "cannot create a temporary file beside " + path);
  // mkstemp makes the file readable by its owner only; keep the mode of the file replaced.
  struct stat existing {};
  fchmod(fd, stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
  if (!writeAll(fd, bytes) || fsync(fd) != 0) {
    const int saved = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = saved;
    return fail(err, "cannot write " + temporary);
  }
  if (close(fd) != 0) {
    const int saved = errno;
    unlink(temporary.c_str());
    errno = saved;
    return fail(err, "cannot close " + temporary);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    unlink(temporary.c_str());
    errno = saved;
    return fail(err, "cannot rename " + temporary + " to " + path);
  }
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
}
