#include "decode/source_extraction.h"

#include <string_view>
#include <vector>

#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

// Web and newspaper sources carry 网 or 报 near the start of the source text or in the name.
constexpr std::string_view kNonResearchMarks = "网报";
constexpr size_t kTestedHeadBytes = 12;
constexpr size_t kFallbackCommentBytes = 30;

// Positions in the match lists; an empty group would shift the later ones down.
constexpr size_t kDateAt = 1;
constexpr size_t kSourceTextAt = 2;
constexpr size_t kHeaderElements = 3;
constexpr size_t kAuthorAt = 1;
constexpr size_t kTitleAt = 3;
constexpr size_t kSourceElements = 4;

}  // namespace

bool getAuthor(ReportRecord& record, const std::string& text, bool& pced) {
  const std::vector<std::string_view> header = regexMatchViews(text, kHeaderPattern);
  if (header.size() < kHeaderElements) {
    pced = true;
    return false;
  }
  record.date = header[kDateAt];

  const std::string_view sourceText = header[kSourceTextAt];
  if (containsAnyHanzi(sourceText.substr(0, kTestedHeadBytes), kNonResearchMarks)) {
    pced = true;
    return false;
  }

  // Fewer elements: no stock code with a short name before it and a title after it, or a
  // source text that begins with the short name, leaving the house's name empty.
  const std::vector<std::string_view> source = regexMatchViews(sourceText, kSourcePattern);
  if (source.size() < kSourceElements) return false;
  const std::string_view house = source[kAuthorAt];
  if (containsAnyHanzi(house, kNonResearchMarks)) {
    pced = true;
    return false;
  }
  record.author = house;

  const std::string_view title = source[kTitleAt];
  std::string_view comment = regexFirstMatchView(title, kCommentPattern);
  if (comment.empty()) comment = title.substr(0, kFallbackCommentBytes);
  record.comment = comment;
  return true;
}
