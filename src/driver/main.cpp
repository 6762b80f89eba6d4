#include <cstdlib>

#include "driver/settings.h"

int main() {
  const Settings settings = readSettings([](const char* name) { return std::getenv(name); });
  (void)settings;
  return 0;
}
