/*
 * Sets, replacing any old value, or removes variables through POSIX setenv and unsetenv.
 */
#include <cstdlib>

#include "support/scoped_variable.h"

void setVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void unsetVariable(const char* name) { unsetenv(name); }
