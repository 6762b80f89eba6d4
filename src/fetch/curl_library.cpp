#include "fetch/curl_library.h"

#include <cstdlib>

namespace {

CurlLibrary& loadedLibrary() {
  static CurlLibrary library{};
  return library;
}

const CurlLibrary* readyLibrary() {
  CurlLibrary& library = loadedLibrary();
  if (!loadCurlLibrary(library) || library.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return nullptr;
  }
  std::atexit([] { loadedLibrary().globalCleanup(); });
  return &library;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  // Made once, however many threads ask at the same time.
  static const CurlLibrary* const library = readyLibrary();
  return library;
}
