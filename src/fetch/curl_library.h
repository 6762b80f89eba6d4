// libcurl, as the download uses it. On Linux it is loaded at its first use rather than when
// the program starts, so that a run over pages already stored, without a host, starts without
// it and the thirty-odd libraries it brings; on Windows it is linked in.
#pragma once

#include <curl/curl.h>

struct CurlLibrary {
  decltype(&curl_global_init) globalInit;
  decltype(&curl_global_cleanup) globalCleanup;
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_reset) easyReset;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_perform) easyPerform;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_getdate) getdate;
};

// The library, made ready (curl_global_init) by the first call, from whichever thread, and
// cleaned up when the program ends; nullptr when it cannot be loaded or made ready.
//   if (const CurlLibrary* curl = curlLibrary()) handle = curl->easyInit();
const CurlLibrary* curlLibrary();

// Fills in the library's functions, each platform its own way; false when one is missing.
bool loadCurlLibrary(CurlLibrary& library);
