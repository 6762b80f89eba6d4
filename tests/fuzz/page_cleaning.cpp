// Any bytes as a page body, cleaned and stored as a download stores it. The cleaning gives
// what rewriting the leftmost "<br>" and then the leftmost "&nbsp;" again and again gives,
// and reading the stored file back, CR LF as LF, gives the cleaned body.
#include "fetch/page_cleaning.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "text/text_file.h"

namespace {

std::string rescanned(std::string text, std::string_view find, std::string_view replacement) {
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find)) {
    text.replace(at, find.size(), replacement);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::string cleaned = cleanPage(body);
  const std::string plain = rescanned(rescanned(body, "<br>", "\n"), "&nbsp;", "");
  if (cleaned != plain) {
    stopOnDifference("the cleaning of a page", body, {"cleaned", cleaned}, {"rescanned", plain});
  }

  const std::string& path = scratchFilePath();
  std::string err;
  std::string stored;
  if (!writeFileReplacing(path, toCrLf(cleaned), &err) || !readFileBytes(path, &stored)) {
    stopOnDifference("the page file could not be stored or read", body, {"error", err},
                     {"path", path});
  }
  std::remove(path.c_str());
  if (fromCrLf(stored) != cleaned) {
    stopOnDifference("the stored page read back", body, {"read back", fromCrLf(stored)},
                     {"cleaned", cleaned});
  }
  return 0;
}
