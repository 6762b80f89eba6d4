/*
 * Opens libcurl at run time and looks up its functions by name, one for each pointer in
 * CurlLibrary.
 */
#include <dlfcn.h>

#include "fetch/curl_library.h"

namespace {

// The name that every libcurl 7 and 8 carries.
constexpr const char* kLibraryName = "libcurl.so.4";

// Function is deduced from the field passed in, so the cast gives the symbol exactly that field's
// type.
template <class Function>
bool take(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

bool loadCurlLibrary(CurlLibrary& curl) {
  // Never closed: the library lives as long as the program.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  // The chain stops at the first missing name and leaves the later pointers unset, so curl is
  // usable only after true.
  return library && take(library, "curl_global_init", curl.globalInit) &&
         take(library, "curl_global_cleanup", curl.globalCleanup) &&
         take(library, "curl_easy_init", curl.easyInit) &&
         take(library, "curl_easy_cleanup", curl.easyCleanup) &&
         take(library, "curl_easy_reset", curl.easyReset) &&
         take(library, "curl_easy_setopt", curl.easySetopt) &&
         take(library, "curl_easy_perform", curl.easyPerform) &&
         take(library, "curl_easy_getinfo", curl.easyGetinfo) &&
         take(library, "curl_getdate", curl.getdate);
}
