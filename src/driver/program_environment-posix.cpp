/*
 * Takes variables straight from the C library and finds the program's folder through the /proc
 * link to its executable.
 */
#include <unistd.h>

#include <cstdlib>

#include "driver/program_environment.h"
#include "text/path_text.h"

const char* ProgramEnvironment::lookup(const char* name) { return std::getenv(name); }

std::string programFolder() {
  std::string path(256, '\0');
  while (true) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return "";
    // readlink cuts a long name without an error, so only a length below the buffer's size proves
    // the name whole.
    if (static_cast<size_t>(length) < path.size()) {
      path.resize(static_cast<size_t>(length));
      return folderOfPath(path);
    }
    path.resize(path.size() * 2);  // the name may have been cut
  }
}
