#include <curl/curl.h>

#include <clocale>
#include <cstdlib>

#include "driver/batch_run.h"
#include "driver/settings.h"
#include "text/console.h"

int main() {
  // The character set of the user's locale tells whether a terminal shows UTF-8.
  std::setlocale(LC_CTYPE, "");
  startConsole(standardOutputKind());
  const Settings settings = readSettings([](const char* name) { return std::getenv(name); });
  curl_global_init(CURL_GLOBAL_DEFAULT);
  runBatch(settings);
  curl_global_cleanup();
  return 0;
}
