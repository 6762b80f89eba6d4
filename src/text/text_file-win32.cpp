#include <windows.h>

#include <optional>
#include <string>
#include <system_error>

#include "text/path_text.h"
#include "text/text_file.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kMaxChunk = 1u << 20;
// A file that another program reads or replaces at that moment cannot be replaced or opened
// (another run over the same pages, a virus scanner): the step is tried again for this long.
constexpr ULONGLONG kBusyFileMillis = 2'000;
constexpr DWORD kBusyFileRetryMillis = 10;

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

// Gives the temporary file up: reports what failed, with the error that made it fail, closes
// the file when it is open and removes it.
bool abandon(HANDLE file, const std::string& temporary, std::string* err, const std::string& what) {
  fail(err, what);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  DeleteFileW(widePath(temporary).c_str());
  return false;
}

bool isBusyFileError(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
}

// Runs step until it succeeds, fails otherwise than on a busy file, or the file has been busy
// for kBusyFileMillis; the last error stays for the caller.
template <typename Step>
bool whileFileIsBusy(Step step) {
  const ULONGLONG start = GetTickCount64();
  while (!step()) {
    const DWORD code = GetLastError();
    if (!isBusyFileError(code) || GetTickCount64() - start >= kBusyFileMillis) return false;
    Sleep(kBusyFileRetryMillis);
    SetLastError(code);
  }
  return true;
}

// Closes the flushed temporary file and renames it over path; the temporary file is removed
// when a step fails.
bool closeAndPutInPlace(HANDLE file, const std::string& temporary, const std::string& path,
                        std::string* err) {
  if (!CloseHandle(file)) {
    return abandon(INVALID_HANDLE_VALUE, temporary, err, "cannot close " + temporary);
  }
  const std::wstring from = widePath(temporary);
  const std::wstring to = widePath(path);
  if (!whileFileIsBusy([&] {
        return MoveFileExW(from.c_str(), to.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    return abandon(INVALID_HANDLE_VALUE, temporary, err,
                   "cannot rename " + temporary + " to " + path);
  }
  return true;
}

// The path in the ANSI code page, when every character has a place there.
std::optional<std::string> inAnsiCodePage(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  // Where the ANSI code page is UTF-8 every character has a place, and the flags must be 0.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* checkDefault = utf8 ? nullptr : &usedDefault;
  const int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, checkDefault);
  if (size <= 0 || usedDefault) return std::nullopt;
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                      size, nullptr, nullptr);
  return narrow;
}

// The name that the C runtime's narrow calls take for an existing file or folder: its path in
// the ANSI code page, else its short form in it; empty when neither has a name there.
std::string runtimeName(const std::wstring& wide) {
  if (std::optional<std::string> narrow = inAnsiCodePage(wide)) return *narrow;
  const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return std::string();
  std::wstring shortForm(size, L'\0');
  const DWORD length = GetShortPathNameW(wide.c_str(), shortForm.data(), size);
  if (length == 0 || length >= size) return std::string();
  shortForm.resize(length);
  return inAnsiCodePage(shortForm).value_or(std::string());
}

// The folder part of a wide path: up to its last separator, "." when it has none.
std::wstring folderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return L".";
  return path.substr(0, separator == 0 || path[separator - 1] == L':' ? separator + 1 : separator);
}

}  // namespace

bool readFileBytes(const std::string& path, std::string* bytes) {
  const std::wstring wide = widePath(path);
  // A folder cannot be opened this way (access denied, not worth waiting for), so it gives
  // false like a missing file. A file that another program replaces just then is waited for.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  whileFileIsBusy([&] {
    file = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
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
    return abandon(file, temporary, err, "cannot write " + temporary);
  }
  return closeAndPutInPlace(file, temporary, path, err);
}

bool replaceFileWrittenBy(const std::string& path, const FileWriter& write, std::string* err) {
  std::string temporary;
  HANDLE file = createTemporaryBeside(path, &temporary);
  if (file == INVALID_HANDLE_VALUE) {
    return fail(err, "cannot create a temporary file beside " + path);
  }
  // The writer opens the file again itself, which it cannot while this handle is open.
  CloseHandle(file);
  const std::wstring wide = widePath(temporary);
  if (!write({runtimeName(wide), runtimeName(folderOf(wide))}, err)) {
    DeleteFileW(wide.c_str());
    return false;
  }
  // The writer has closed its own handle; this one makes what it wrote durable.
  file = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !FlushFileBuffers(file)) {
    return abandon(file, temporary, err, "cannot write " + temporary);
  }
  return closeAndPutInPlace(file, temporary, path, err);
}
