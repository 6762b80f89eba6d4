#include <windows.h>

#include <string>
#include <system_error>

#include "text/path_text.h"
#include "text/text_file.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kMaxChunk = 1u << 20;

// Paths are UTF-8 inside the program, whatever the ANSI code page of this Windows is: the
// wide functions take every character of them.
std::wstring widePath(const std::string& path) {
  const std::u16string wide = pathToUtf16(path);
  return std::wstring(wide.begin(), wide.end());
}

bool fail(std::string* err, const std::string& what) {
  const DWORD code = GetLastError();
  if (err) *err = what + ": " + std::system_category().message(static_cast<int>(code));
  return false;
}

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() < kMaxChunk ? static_cast<DWORD>(bytes.size()) : kMaxChunk;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A new file beside path that no one else has: path + "." + a number not yet taken.
HANDLE createTemporaryBeside(const std::string& path, std::string* temporary) {
  const unsigned long long seed = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                                  GetCurrentThreadId() ^ GetTickCount64();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    *temporary = path + "." + std::to_string(seed + attempt * 7919ull) + ".tmp";
    const HANDLE file = CreateFileW(widePath(*temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool readFileBytes(const std::string& path, std::string* bytes) {
  // A folder cannot be opened this way, so it gives false like a missing file.
  const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[65536];
  bool readWhole = true;
  while (true) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      // A read that fails part way would otherwise pass for a shorter file.
      readWhole = false;
      break;
    }
    if (n == 0) break;
    bytes->append(buffer, n);
  }
  CloseHandle(file);
  return readWhole;
}

bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* err) {
  std::string temporary;
  const HANDLE file = createTemporaryBeside(path, &temporary);
  if (file == INVALID_HANDLE_VALUE) {
    return fail(err, "cannot create a temporary file beside " + path);
  }
  if (!writeAll(file, bytes) || !FlushFileBuffers(file)) {
    fail(err, "cannot write " + temporary);
    CloseHandle(file);
    DeleteFileW(widePath(temporary).c_str());
    return false;
  }
  if (!CloseHandle(file)) {
    fail(err, "cannot close " + temporary);
    DeleteFileW(widePath(temporary).c_str());
    return false;
  }
  if (!MoveFileExW(widePath(temporary).c_str(), widePath(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    fail(err, "cannot rename " + temporary + " to " + path);
    DeleteFileW(widePath(temporary).c_str());
    return false;
  }
  return true;
}
