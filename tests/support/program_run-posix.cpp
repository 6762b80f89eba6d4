#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/loopback_sockets.h"
#include "support/program_run.h"

extern char** environ;

namespace {

// Ends the program by force when its ForcedEnd is due.
class ForcedEndWatch {
 public:
  ForcedEndWatch(const std::optional<ForcedEnd>& end, pid_t pid) : end_(end), pid_(pid) {}

  bool watching() const { return end_ && !done_; }

  // Called again and again while the program runs; true once it has ended it by force.
  bool check() {
    if (!watching()) return false;
    const long now = monotonicMillis();
    if (since_ < 0 && end_->when()) since_ = now;
    if (since_ < 0 || now - since_ < end_->afterMillis) return false;
    done_ = true;
    siginfo_t info{};
    // Still running: not yet ended (and left for wait4 to collect if it has).
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != 0) {
      return false;
    }
    return kill(pid_, SIGKILL) == 0;
  }

 private:
  const std::optional<ForcedEnd>& end_;
  const pid_t pid_;
  long since_ = -1;  // when `when` first held; -1 until then
  bool done_ = false;
};

// Reads every open descriptor into its text until all have ended; -1 stands for none. The
// watch is asked about between reads.
void drain(std::initializer_list<int> descriptors, std::initializer_list<std::string*> into,
           ForcedEndWatch& watch, bool* endedByForce) {
  std::vector<pollfd> fds;
  std::vector<std::string*> texts;
  auto text = into.begin();
  for (const int fd : descriptors) {
    if (fd >= 0) {
      fds.push_back({fd, POLLIN, 0});
      texts.push_back(*text);
    }
    ++text;
  }
  size_t open = fds.size();
  char buffer[65536];
  while (open > 0) {
    if (watch.check()) *endedByForce = true;
    if (poll(fds.data(), fds.size(), watch.watching() ? 1 : -1) <= 0) continue;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ProgramRun runProgram(const std::string& workingFolder,
                      const std::map<std::string, std::string>& environment,
                      const ProgramStart& start) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name.rfind("EPSHARVEST_", 0) != 0 && !environment.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Of each pair, [0] is read here and [1] becomes the program's stream; the terminal's [1]
  // is its side for the program.
  int out[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  int terminal[2] = {-1, -1};
  int in[2] = {-1, -1};  // a silent input: in[1] stays open here until the program has ended
  int outputFile = -1;   // read back through a descriptor of its own once the program has ended
  ProgramRun run;
  auto closeAll = [&] {
    for (int fd : {out[0], out[1], errPipe[0], errPipe[1], terminal[0], terminal[1], in[0], in[1],
                   outputFile}) {
      if (fd >= 0) close(fd);
    }
  };
  if (start.inputOnTerminal || start.outputOnTerminal || start.errorsOnTerminal) {
    termios settings{};
    cfmakeraw(&settings);
    if (openpty(&terminal[0], &terminal[1], nullptr, &settings, nullptr) != 0) {
      run.errors = std::string("no pseudo-terminal for the program: ") + std::strerror(errno);
      return run;
    }
    // Raw, the keys wait whole for the program's first read.
    if (write(terminal[0], start.keys.data(), start.keys.size()) !=
        static_cast<ssize_t>(start.keys.size())) {
      closeAll();
      return run;
    }
  }
  const bool outputToFile = start.outputToFile && !start.outputOnTerminal;
  if (outputToFile) {
    std::string path = (std::filesystem::temp_directory_path() / "epsharvest-out-XXXXXX").string();
    outputFile = mkstemp(path.data());
    if (outputFile < 0) {
      closeAll();
      return run;
    }
    unlink(path.c_str());
    out[1] = dup(outputFile);
    if (out[1] < 0) {
      closeAll();
      return run;
    }
  }
  if ((!start.outputOnTerminal && !outputToFile && pipe(out) != 0) ||
      (!start.errorsOnTerminal && pipe(errPipe) != 0) ||
      (start.silentInput && !start.inputOnTerminal && pipe2(in, O_CLOEXEC) != 0)) {
    closeAll();
    return run;
  }
  const std::string program = start.program.empty() ? builtProgram() : start.program;
  const pid_t pid = fork();
  if (pid < 0) {
    closeAll();
    return run;
  }
  if (pid == 0) {
    const int nullFd = in[0] >= 0 ? in[0] : open("/dev/null", O_RDONLY);
    dup2(start.inputOnTerminal ? terminal[1] : nullFd, STDIN_FILENO);
    dup2(start.outputOnTerminal ? terminal[1] : out[1], STDOUT_FILENO);
    dup2(start.errorsOnTerminal ? terminal[1] : errPipe[1], STDERR_FILENO);
    for (int fd :
         {nullFd, out[0], out[1], errPipe[0], errPipe[1], terminal[0], terminal[1], outputFile}) {
      if (fd > STDERR_FILENO) close(fd);
    }
    if (in[1] > STDERR_FILENO) close(in[1]);
    if (chdir(workingFolder.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : start.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  for (int* fd : {&out[1], &errPipe[1], &terminal[1], &in[0]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  // A terminal's reading end gives EIO rather than an end of file once the program has
  // closed its side; drain treats both alike.
  std::string shown;
  ForcedEndWatch watch(start.forcedEnd, pid);
  drain({out[0], errPipe[0], terminal[0]}, {&run.output, &run.errors, &shown}, watch,
        &run.endedByForce);
  if (start.outputOnTerminal) {
    run.output = shown;
  } else if (start.errorsOnTerminal) {
    run.errors = shown;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (in[1] >= 0) close(in[1]);
  run.peakResidentKilobytes = usage.ru_maxrss;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (outputFile >= 0) {
    char buffer[65536];
    ssize_t n = 0;
    while ((n = pread(outputFile, buffer, sizeof buffer, static_cast<off_t>(run.output.size()))) >
           0) {
      run.output.append(buffer, static_cast<size_t>(n));
    }
    close(outputFile);
  }
  return run;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "epsharvest-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

std::string programLineEnds(std::string_view text) { return std::string(text); }

bool readOnlyFoldersRefuseFiles() { return geteuid() != 0; }

bool hasPseudoTerminals() { return true; }

std::filesystem::path nativePath(const std::string& path) { return path; }

std::string pathOf(const std::filesystem::path& native) { return native.native(); }

std::string builtProgram() { return EPSHARVEST_BINARY; }
