// What the program is asked to do by its command line: the batch run when it is given no
// argument, else its help, its version or the re-read of the history; any other argument is
// a mistake, which the usage line answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ProgramRequest { kBatchRun, kHelp, kVersion, kReread, kMistake };

// The exit status of a mistake in the arguments, after the usage line.
inline constexpr int kExitMistakenArguments = 2;

// The request of the arguments after the program's name.
ProgramRequest programRequestOf(const std::vector<std::string>& arguments);

// The program's version, as CMakeLists.txt gives it: "1.1.0".
std::string_view programVersion();

// "用法: epsharvest [--help | --version | --reread]"
std::string usageLine();

// The program's version and that of its decoding rules, one line:
// "epsharvest 1.1.0，解读规则第 2 版".
std::string versionLine();

// What the program does, its arguments and every setting with one line of Chinese each, as
// the settings file's comments say them; lines end in "\n".
std::string helpText();
