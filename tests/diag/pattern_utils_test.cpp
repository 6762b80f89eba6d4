/*
 * Checks two regex helpers, one returning the last matched piece of a text and one the first list
 * element that matches. Both give an empty text when nothing matches or the pattern is invalid.
 */
#include "diag/pattern_utils.h"

#include <gtest/gtest.h>

TEST(PatternUtils, RegexLastMatch) {
  struct Case {
    std::string_view text;
    std::string_view pattern;
    std::string_view want;
  };
  // Without groups the last whole match counts. With groups the last non-empty one does: 0.5/0.7
  // ends in the match 0.7, whose second group gives 7.
  const Case cases[] = {
      {"2017-2019年", "\\d{4}", "2019"},
      {"2017年", "\\d{4}", "2017"},
      {"年", "\\d{4}", ""},
      {"", "\\d*", ""},
      // The last element of the match list: the last group that is not empty.
      {"2017年EPS", "(\\d+)年(\\d*)", "2017"},
      {"0.5/0.7元", "(\\d)\\.(\\d)", "7"},
      {"abc", "(", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.pattern));
    EXPECT_EQ(regexLastMatch(c.text, c.pattern), c.want);
  }
}

TEST(PatternUtils, RegexFirstMatchingElement) {
  struct Case {
    std::vector<std::string> list;
    std::string_view pattern;
    std::string_view want;
  };
  // The whole element is returned, not the matched part. The pattern x* matches "ab" with zero
  // bytes, so "xa" is the first hit.
  const Case cases[] = {
      {{"维持买入评级", "EPS为0.5元", "0.7"}, "\\d\\.\\d", "EPS为0.5元"},
      {{"维持买入评级", "增持"}, "\\d", ""},
      {{}, "\\d", ""},
      // A match of no bytes does not count.
      {{"ab", "xa"}, "x*", "xa"},
      {{"", "a"}, "a?", "a"},
      {{"a1"}, "[", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(regexFirstMatchingElement(c.list, c.pattern), c.want);
  }
}
