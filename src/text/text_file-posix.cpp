#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/text_file.h"

namespace {

constexpr size_t kReadAtLeast = 4096;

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

// A new file beside path that no one else has, open for writing, with the mode of the file it
// is to replace; -1 when none can be made.
int createTemporaryBeside(const std::string& path, std::string* temporary) {
  *temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary->data());
  if (fd < 0) return fd;
  // mkstemp makes the file readable by its owner only; keep the mode of the file replaced.
  struct stat existing {};
  fchmod(fd, stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
  return fd;
}

// Gives the temporary file up: closes fd when it is open, removes the file and reports what
// failed, with the error that made it fail.
bool abandon(int fd, const std::string& temporary, std::string* err, const std::string& what) {
  const int saved = errno;
  if (fd >= 0) close(fd);
  unlink(temporary.c_str());
  errno = saved;
  return fail(err, what);
}

// Closes the flushed temporary file, renames it over path and syncs the folder; the
// temporary file is removed when a step fails.
bool closeAndPutInPlace(int fd, const std::string& temporary, const std::string& path,
                        std::string* err) {
  if (close(fd) != 0) return abandon(-1, temporary, err, "cannot close " + temporary);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    return abandon(-1, temporary, err, "cannot rename " + temporary + " to " + path);
  }
  const int folderFd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
}

}  // namespace

bool readFileBytes(const std::string& path, std::string* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return false;
  }
  // A file of the size it says comes in one read; one that grows while it is read, or gives
  // no size at all (a pipe), is read on to its end in growing pieces.
  bytes->clear();
  const size_t said = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
  size_t filled = 0;
  bool readWhole = true;
  while (true) {
    if (filled == bytes->size()) {
      bytes->resize(filled + std::max({said + 1, kReadAtLeast, filled}));
    }
    const ssize_t n = read(fd, bytes->data() + filled, bytes->size() - filled);
    if (n < 0 && errno == EINTR) continue;
    // A read that fails part way would otherwise pass for a shorter file.
    if (n < 0) readWhole = false;
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  bytes->resize(filled);
  close(fd);
  return readWhole;
}

bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* err) {
  std::string temporary;
  const int fd = createTemporaryBeside(path, &temporary);
  if (fd < 0) return fail(err, "cannot create a temporary file beside " + path);
  if (!writeAll(fd, bytes) || fsync(fd) != 0) {
    return abandon(fd, temporary, err, "cannot write " + temporary);
  }
  return closeAndPutInPlace(fd, temporary, path, err);
}

bool replaceFileWrittenBy(const std::string& path, const FileWriter& write, std::string* err) {
  std::string temporary;
  int fd = createTemporaryBeside(path, &temporary);
  if (fd < 0) return fail(err, "cannot create a temporary file beside " + path);
  close(fd);
  if (!write({temporary, folderOf(path)}, err)) {
    unlink(temporary.c_str());
    return false;
  }
  // The writer has closed its own handle; this one makes what it wrote durable.
  fd = open(temporary.c_str(), O_WRONLY);
  if (fd < 0 || fsync(fd) != 0) return abandon(fd, temporary, err, "cannot write " + temporary);
  return closeAndPutInPlace(fd, temporary, path, err);
}
