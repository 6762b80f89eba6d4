/*
 * Starts a program with its own folder, environment and standard streams, and collects its output,
 * errors, exit code and peak memory. runProgram creates inheritable handles, starts the program
 * and closes its copies of the program's ends; then a thread drains each pipe while waitForEnd
 * watches for a forced end. Output sent to a file is read only after the program has ended. Text
 * is UTF-8 at the interface and becomes UTF-16 for the Windows calls. The remaining functions give
 * the tests a temporary folder, path conversions and what differs on this platform.
 */
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <cwchar>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "support/program_run.h"
#include "text/path_text.h"
#include "text/text_file.h"

namespace {

// Paths and settings are UTF-8 inside the program, as they are here.
std::wstring wide(std::string_view text) {
  const std::u16string utf16 = pathToUtf16(text);
  // wchar_t has 16 bits on Windows, so the units are copied over one to one.
  return std::wstring(utf16.begin(), utf16.end());
}

bool sameName(std::wstring_view entry, std::wstring_view name) {
  // The equals sign must follow the name directly, so PATH does not match an entry for PATHEXT.
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  // Case is ignored, as Windows does for variable names: a PATH set by the run replaces an
  // inherited Path.
  return CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(),
                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment without the program's own settings and without the variables
// the run sets, then those variables.
std::wstring environmentBlock(const std::map<std::string, std::string>& environment) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  // The strings lie one after another, each ended by a null; an empty one marks the end.
  for (const wchar_t* entry = strings; entry && *entry; entry += std::wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    bool replaced = text.starts_with(L"EPSHARVEST_");
    for (const auto& [name, value] : environment) replaced = replaced || sameName(text, wide(name));
    if (!replaced) block.append(text).push_back(L'\0');
  }
  if (strings) FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : environment) {
    block.append(wide(name)).append(L"=").append(wide(value)).push_back(L'\0');
  }
  // The extra null is the empty string that ends the block.
  block.push_back(L'\0');
  return block;
}

// epsharvest.exe is built beside the test program.
std::wstring builtProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  // A result equal to the buffer size means the path was cut short, so the buffer doubles, from
  // 260 to 520 and so on. A failure gives 0 and ends the loop.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  return (std::filesystem::path(path).parent_path() / L"epsharvest.exe").wstring();
}

void drain(HANDLE pipe, std::string* into) {
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) into->append(buffer, n);
}

// A file's bytes from its start, whatever its file pointer.
void readWhole(HANDLE file, std::string* into) {
  char buffer[65536];
  DWORD n = 0;
  OVERLAPPED at{};
  // The offset in the OVERLAPPED sets where each read starts. The program wrote through an
  // inherited copy of this handle, which shares its file pointer, so that pointer no longer stands
  // at the start.
  while (ReadFile(file, buffer, sizeof buffer, &n, &at) && n > 0) {
    into->append(buffer, n);
    // The text's size serves as the file offset, so into must be empty at the start.
    const ULONGLONG next = into->size();
    at.Offset = static_cast<DWORD>(next);
    at.OffsetHigh = static_cast<DWORD>(next >> 32);
  }
}

void closeAll(std::initializer_list<HANDLE> handles) {
  for (HANDLE handle : handles) {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
}

// The exit code of a program ended by force, as a shell reports one ended by SIGKILL.
constexpr UINT kForcedEndStatus = 137;

// Waits for the program to end, ending it by force when its ForcedEnd is due; true when it
// was ended so.
bool waitForEnd(HANDLE process, const std::optional<ForcedEnd>& end) {
  if (!end) {
    WaitForSingleObject(process, INFINITE);
    return false;
  }
  // Set when the condition first holds; after that the condition is not asked again and only the
  // time counts.
  std::optional<ULONGLONG> since;
  // The wait of one millisecond is also the pause between checks. A program that ends by itself
  // leaves the loop and gives false.
  while (WaitForSingleObject(process, 1) == WAIT_TIMEOUT) {
    const ULONGLONG now = GetTickCount64();
    if (!since && end->when()) since = now;
    if (since && now - *since >= static_cast<ULONGLONG>(end->afterMillis)) {
      const bool ended = TerminateProcess(process, kForcedEndStatus);
      // TerminateProcess only starts the ending, so this wait is needed before the exit code and
      // output are read.
      WaitForSingleObject(process, INFINITE);
      return ended;
    }
  }
  return false;
}

}  // namespace

ProgramRun runProgram(const std::string& workingFolder,
                      const std::map<std::string, std::string>& environment,
                      const ProgramStart& start) {
  ProgramRun run;
  if (start.inputOnTerminal || start.outputOnTerminal || start.errorsOnTerminal) {
    run.errors = "no pseudo-terminal for the Windows program";
    return run;
  }
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  HANDLE outputFile = nullptr;
  if (start.outputToFile) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"eps", 0, name)) return run;
    // GetTempFileNameW has already created the file, hence CREATE_ALWAYS. The file goes away once
    // its last handle is closed.
    outputFile = CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (outputFile == INVALID_HANDLE_VALUE) return run;
    outWrite = outputFile;
  } else if (!CreatePipe(&outRead, &outWrite, &inherited, 0)) {
    return run;
  }
  if (!CreatePipe(&errRead, &errWrite, &inherited, 0)) {
    closeAll({outRead, outWrite});
    return run;
  }
  // CreatePipe made both ends inheritable; the ends kept here must not pass to the program.
  if (outRead) SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  // silentInput stays open and silent here until the program has ended.
  HANDLE input = nullptr, silentInput = nullptr;
  // A read from the silent pipe waits, while NUL reports the end of input at once.
  if (start.silentInput) {
    if (CreatePipe(&input, &silentInput, &inherited, 0)) {
      SetHandleInformation(silentInput, HANDLE_FLAG_INHERIT, 0);
    }
  } else {
    input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                        OPEN_EXISTING, 0, nullptr);
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  const std::wstring program = wide(start.program.empty() ? builtProgram() : start.program);
  std::wstring commandLine = L"\"" + program + L"\"";
  for (const std::string& argument : start.arguments)
    commandLine += L" \"" + wide(argument) + L"\"";
  std::wstring block = environmentBlock(environment);
  const std::wstring folder = wide(workingFolder);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  const bool started =
      CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT, block.data(), folder.c_str(), &startup, &process);
  // Has to come before the draining: a writing end left open here would keep ReadFile from ever
  // seeing the end of the pipe. The output file stays open to be read back.
  closeAll({outputFile ? nullptr : outWrite, errWrite, input});
  if (!started) {
    closeAll({outRead, errRead, silentInput, outputFile});
    return run;
  }
  // Both pipes are read at the same time, so the program cannot block on a full one while the
  // other is being read. This thread stays free to watch for the forced end.
  std::thread errors(drain, errRead, &run.errors);
  std::thread output;
  if (outRead) output = std::thread(drain, outRead, &run.output);
  run.endedByForce = waitForEnd(process.hProcess, start.forcedEnd);
  // The threads finish when the last writing end is closed, and they use the reading ends until
  // then, so the handles are closed only after the joins.
  if (output.joinable()) output.join();
  errors.join();
  closeAll({outRead, errRead, silentInput});
  if (outputFile) {
    readWhole(outputFile, &run.output);
    closeAll({outputFile});
  }

  DWORD exitCode = 0;
  // The process handle stays usable after the program has ended, so its exit code and memory
  // figures can still be asked for until it is closed.
  if (GetExitCodeProcess(process.hProcess, &exitCode)) run.exitStatus = static_cast<int>(exitCode);
  PROCESS_MEMORY_COUNTERS memory{};
  if (K32GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
    run.peakResidentKilobytes = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  closeAll({process.hProcess, process.hThread});
  return run;
}

TemporaryFolder::TemporaryFolder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  const unsigned long long seed =
      (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
  for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        base / ("epsharvest-" + std::to_string(seed + attempt * 7919ull));
    std::error_code error;
    // create_directory gives false for a folder that already exists, so another's folder is never
    // taken over and the next name is tried. After 100 failures path_ stays empty.
    if (std::filesystem::create_directory(candidate, error)) path_ = pathOf(candidate);
  }
}

std::string programLineEnds(std::string_view text) { return toCrLf(text); }

// The read-only attribute of a Windows folder does not stop files from being created in it.
bool readOnlyFoldersRefuseFiles() { return false; }

// Agrees with runProgram, which turns down any stream on a terminal.
bool hasPseudoTerminals() { return false; }

std::filesystem::path nativePath(const std::string& path) { return wide(path); }

std::string pathOf(const std::filesystem::path& native) {
  return pathFromUtf16(native.u16string());
}

std::string builtProgram() {
  const std::wstring path = builtProgramPath();
  return pathFromUtf16(std::u16string(path.begin(), path.end()));
}
