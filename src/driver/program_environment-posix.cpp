#include <cstdlib>

#include "driver/program_environment.h"

const char* ProgramEnvironment::lookup(const char* name) { return std::getenv(name); }
