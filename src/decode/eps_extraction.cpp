#include "decode/eps_extraction.h"

#include <algorithm>
#include <climits>

#include "text/console.h"
#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

// Units after a group of figures that make them something other than per-share values.
constexpr std::string_view kNonEpsUnits = "亿万倍价";
constexpr std::string_view kNonEpsMarks = "Xx%";
// One Chinese character, or two single bytes, after a group decide what the group is.
constexpr size_t kContextBytesAfterGroup = 2;
// The year window starts this far before the sentence.
constexpr int kYearWindowLead = 4;
// The most bytes a sentence holds before its 年.
constexpr std::string_view kYearMark = "年";
constexpr size_t kSentenceLead = 14;
constexpr std::string_view kNoGroupInSentenceLine = "须检查正则，前期的筛选应能落在本条件中";

// The last sentence in which the group pattern has a match, and all its matches there (the
// group patterns take no group of their own, and a match is never empty).
const std::string_view* lastSentenceWithGroups(const std::vector<std::string_view>& sentences,
                                               std::string_view groupPattern,
                                               std::vector<std::string_view>& groups) {
  for (auto sentence = sentences.rbegin(); sentence != sentences.rend(); ++sentence) {
    groups = regexMatchViews(*sentence, groupPattern);
    if (!groups.empty()) return &*sentence;
  }
  return nullptr;
}

// Judged at the group's first occurrence in the whole text, which may lie before the sentence.
bool isPerShareGroup(std::string_view text, std::string_view group) {
  const size_t at = findText(text, group);
  if (at == std::string_view::npos) return false;
  const std::string_view context = text.substr(at, group.size() + kContextBytesAfterGroup);
  return !containsAnyHanzi(context, kNonEpsUnits) && !containsAnyChar(context, kNonEpsMarks);
}

}  // namespace

std::string regexLastMatchingElement(const std::vector<std::string>& list,
                                     std::string_view pattern) {
  for (auto element = list.rbegin(); element != list.rend(); ++element) {
    if (!regexFirstMatchView(*element, pattern).empty()) return *element;
  }
  return std::string();
}

std::vector<std::string_view> epsSentences(std::string_view text) {
  const size_t firstYear = findText(text, kYearMark);
  if (firstYear == std::string_view::npos) return {};
  return regexMatchViews(text, kEpsSentencePattern,
                         firstYear > kSentenceLead ? firstYear - kSentenceLead : 0);
}

bool getEps(ReportRecord& record, const std::string& text, int& position) {
  const std::vector<std::string_view> sentences = epsSentences(text);
  if (sentences.empty()) return false;

  // Three figures win over position: two are looked for only when no sentence has three.
  std::vector<std::string_view> groups;
  const std::string_view* sentence =
      lastSentenceWithGroups(sentences, kThreeValueGroupPattern, groups);
  if (!sentence) sentence = lastSentenceWithGroups(sentences, kTwoValueGroupPattern, groups);
  if (!sentence) {
    consoleLine(kNoGroupInSentenceLine);
    return false;
  }

  // Every sentence is a piece of text, so it is always found; maybe earlier than where it
  // was matched, when the same bytes come twice.
  const size_t sentenceAt = std::min<size_t>(findText(text, *sentence), INT_MAX);
  position = static_cast<int>(sentenceAt) - kYearWindowLead;

  const std::string_view* chosen = nullptr;
  for (const std::string_view& group : groups) {
    if (isPerShareGroup(text, group)) chosen = &group;
  }
  if (!chosen) return false;

  const std::vector<std::string_view> values = regexMatchViews(*chosen, kSingleValuePattern);
  if (values.empty()) return false;
  record.eps1 = values[0];
  if (values.size() > 1) record.eps2 = values[1];
  if (values.size() > 2) record.eps3 = values[2];
  return true;
}
