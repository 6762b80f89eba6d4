#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/program_run.h"

extern char** environ;

namespace {

long monotonicMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1'000'000L;
}

// Ends the program by force when its ForcedEnd is due.
class ForcedEndWatch {
 public:
  ForcedEndWatch(const std::optional<ForcedEnd>& end, pid_t pid) : end_(end), pid_(pid) {}

  bool watching() const { return end_ && !done_; }

  // Called again and again while the program runs; true once it has ended it by force.
  bool check() {
    if (!watching()) return false;
    const long now = monotonicMillis();
    if (!since_ && end_->when()) since_ = now;
    if (!since_ || now - *since_ < end_->afterMillis) return false;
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
  std::optional<long> since_;
  bool done_ = false;
};

void drain(int outFd, int errFd, std::string& out, std::string& err, ForcedEndWatch& watch,
           bool* endedByForce) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (watch.check()) *endedByForce = true;
    if (poll(fds, 2, watch.watching() ? 1 : -1) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<size_t>(n));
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
                      const RunOptions& options) {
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

  // out[0] is read here, out[1] becomes the program's standard output.
  int out[2];
  int errPipe[2];
  ProgramRun run;
  if (options.outputTo == OutputTo::kTerminal) {
    termios settings{};
    cfmakeraw(&settings);
    if (openpty(&out[0], &out[1], nullptr, &settings, nullptr) != 0) {
      run.errors = std::string("no pseudo-terminal for the program: ") + std::strerror(errno);
      return run;
    }
  } else if (pipe(out) != 0) {
    return run;
  }
  if (pipe(errPipe) != 0) {
    for (int fd : out) close(fd);
    return run;
  }
  // in[1] stays open and silent here until the program has ended.
  int in[2] = {-1, -1};
  if (options.inputFrom == InputFrom::kSilence && pipe2(in, O_CLOEXEC) != 0) {
    for (int fd : {out[0], out[1], errPipe[0], errPipe[1]}) close(fd);
    return run;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {out[0], out[1], errPipe[0], errPipe[1], in[0], in[1]}) {
      if (fd >= 0) close(fd);
    }
    return run;
  }
  if (pid == 0) {
    const int inputFd = in[0] >= 0 ? in[0] : open("/dev/null", O_RDONLY);
    dup2(inputFd, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {inputFd, out[0], out[1], errPipe[0], errPipe[1]}) close(fd);
    if (chdir(workingFolder.c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(EPSHARVEST_BINARY), nullptr};
    execve(EPSHARVEST_BINARY, argv, envp.data());
    _exit(127);
  }
  close(out[1]);
  close(errPipe[1]);
  if (in[0] >= 0) close(in[0]);
  // A terminal's reading end gives EIO rather than an end of file once the program has
  // closed its side; drain treats both alike.
  ForcedEndWatch watch(options.forcedEnd, pid);
  drain(out[0], errPipe[0], run.output, run.errors, watch, &run.endedByForce);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (in[1] >= 0) close(in[1]);
  run.peakResidentKilobytes = usage.ru_maxrss;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "epsharvest-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

std::string programLineEnds(std::string_view text) { return std::string(text); }

bool readOnlyFoldersRefuseFiles() { return geteuid() != 0; }

bool hasPseudoTerminals() { return true; }

std::filesystem::path nativePath(const std::string& gbkPath) { return gbkPath; }
