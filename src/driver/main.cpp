#include <curl/curl.h>

#include <cstdlib>

#include "driver/batch_run.h"
#include "driver/settings.h"

int main() {
  const Settings settings = readSettings([](const char* name) { return std::getenv(name); });
  curl_global_init(CURL_GLOBAL_DEFAULT);
  runBatch(settings);
  curl_global_cleanup();
  return 0;
}
