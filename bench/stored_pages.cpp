/*
 * Writes one page file for each consecutive code from 600000 up, then the list of those codes,
 * adding up bytes and items on the way.
 */
#include "stored_pages.h"

#include <string>

#include "support/note_generator.h"
#include "text/text_file.h"

namespace {

constexpr int kFirstCode = 600000;
constexpr std::string_view kItemSeparator = "────";

}  // namespace

StoredPages::StoredPages(int pageFiles, size_t notesPerPage) {
  settings.codeListPath = folder.file("codes.txt");
  settings.pageFilePrefix = folder.file("stk");
  std::string codes;
  for (int n = 0; n < pageFiles; ++n) {
    const std::string code = std::to_string(kFirstCode + n);
    codes += code + "\n";
    const std::string page = toCrLf(generatePage(notesPerPage, kFirstCode + n));
    const std::string path = settings.pageFilePrefix + code + ".txt";
    writeBytes(path, page);
    bytes += page.size();
    // Counted by splitting the generated page itself, not taken as pageFiles times notesPerPage.
    items += splitItems(trimmedLines(page), kItemSeparator).size();
  }
  writeBytes(settings.codeListPath, toCrLf(codes));
}
