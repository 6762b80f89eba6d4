/*
 * Narrows the results of the shared pattern functions to a single text.
 */
#include "diag/pattern_utils.h"

#include "text/pattern.h"

std::string regexLastMatch(std::string_view text, std::string_view pattern) {
  std::vector<std::string> matches = regexMatchAll(text, pattern);
  return matches.empty() ? std::string() : std::move(matches.back());
}

std::string regexFirstMatchingElement(const std::vector<std::string>& list,
                                      std::string_view pattern) {
  for (const std::string& element : list) {
    // An element where the pattern matches only an empty text counts as unmatched and is passed
    // over.
    if (!regexFirstMatch(element, pattern).empty()) return element;
  }
  return {};
}
