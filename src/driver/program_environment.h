// The environment variables the settings come from, in the program's form of paths
// (text/path_text.h): on Windows they are read in UTF-16 and kept in UTF-8, so that a folder
// named in any characters arrives whole whatever the ANSI code page of the machine is.
#pragma once

#include <map>
#include <string>

class ProgramEnvironment {
 public:
  // The variable's value, or nullptr when it is not set. The text stays valid as long as
  // this object does.
  const char* lookup(const char* name);

 private:
  std::map<std::string, std::string> values_;  // the converted values handed out
};

// The folder of the program's own file, with its separator at the end (GetModuleFileNameW on
// Windows, /proc/self/exe on Linux), wherever the program was started from; empty when it
// cannot be told.
std::string programFolder();
