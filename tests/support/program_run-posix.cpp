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
#include <vector>

#include "support/program_run.h"

extern char** environ;

namespace {

void drain(int outFd, int errFd, std::string& out, std::string& err) {
  // poll passes over a negative descriptor.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = (outFd >= 0) + (errFd >= 0);
  char buffer[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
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
                      const std::map<std::string, std::string>& environment, OutputTo outputTo) {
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

  // out[0] is read here, out[1] becomes the program's standard output. A file is read back
  // once the program has ended, through a descriptor of its own.
  int out[2] = {-1, -1};
  int errPipe[2];
  int outputFile = -1;
  ProgramRun run;
  if (outputTo == OutputTo::kFile) {
    std::string path = (std::filesystem::temp_directory_path() / "epsharvest-out-XXXXXX").string();
    outputFile = mkstemp(path.data());
    if (outputFile < 0) return run;
    unlink(path.c_str());
    out[1] = dup(outputFile);
    if (out[1] < 0) {
      close(outputFile);
      return run;
    }
  } else if (outputTo == OutputTo::kTerminal) {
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
    for (int fd : {out[0], out[1], outputFile}) close(fd);
    return run;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {out[0], out[1], errPipe[0], errPipe[1], outputFile}) close(fd);
    return run;
  }
  if (pid == 0) {
    const int nullFd = open("/dev/null", O_RDONLY);
    dup2(nullFd, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {nullFd, out[0], out[1], errPipe[0], errPipe[1], outputFile}) {
      if (fd >= 0) close(fd);
    }
    if (chdir(workingFolder.c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(EPSHARVEST_BINARY), nullptr};
    execve(EPSHARVEST_BINARY, argv, envp.data());
    _exit(127);
  }
  close(out[1]);
  close(errPipe[1]);
  // A terminal's reading end gives EIO rather than an end of file once the program has
  // closed its side; drain treats both alike.
  drain(out[0], errPipe[0], run.output, run.errors);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.peakResidentKilobytes = usage.ru_maxrss;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (outputFile >= 0) {
    char buffer[65536];
    ssize_t n = 0;
    while ((n = pread(outputFile, buffer, sizeof buffer,
                      static_cast<off_t>(run.output.size()))) > 0) {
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

std::filesystem::path nativePath(const std::string& gbkPath) { return gbkPath; }
