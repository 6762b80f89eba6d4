#include <cstdlib>

#include "support/scoped_variable.h"

// _putenv_s changes the C runtime's copy and the process's own, which libcurl reads.
// An empty value removes the variable: Windows has no empty ones.
void setVariable(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

void unsetVariable(const char* name) { _putenv_s(name, ""); }
