#include <curl/curl.h>

#include <cstdlib>

#include "driver/settings.h"

int main() {
  const Settings settings = readSettings([](const char* name) { return std::getenv(name); });
  curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)settings;
  curl_global_cleanup();
  return 0;
}
