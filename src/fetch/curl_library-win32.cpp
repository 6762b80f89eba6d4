#include "fetch/curl_library.h"

// libcurl is linked into the program.
bool loadCurlLibrary(CurlLibrary& curl) {
  curl = {curl_global_init, curl_global_cleanup, curl_easy_init,    curl_easy_cleanup,
          curl_easy_reset,  curl_easy_setopt,    curl_easy_perform, curl_easy_getinfo,
          curl_getdate};
  return true;
}
