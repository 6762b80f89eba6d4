/*
 * Checks the helpers that join, append and split lists of texts and cut a named section out of
 * lines. In the split tests a field counts when a separator ends it, so text after the last
 * separator is dropped, and splitToArray then brings the result to a fixed length.
 */
#include "diag/list_utils.h"

#include <gtest/gtest.h>

using Texts = std::vector<std::string>;

TEST(ListUtils, JoinAndAppend) {
  struct Case {
    Texts list;
    std::string_view separator;
    std::string_view want;
  };
  const Case cases[] = {
      {{}, ",", ""},          {{"a"}, ",", "a"},      {{"a", "b", "c"}, ", ", "a, b, c"},
      {{"", ""}, "，", "，"}, {{"a", "b"}, "", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(joinTexts(c.list, c.separator), c.want);
  }
  // The parentheses around Texts{...} are needed because the preprocessor would take the commas
  // inside the braces for macro argument separators.
  EXPECT_EQ(appendList({"a", "b"}, {"", "c"}), (Texts{"a", "b", "", "c"}));
  EXPECT_EQ(appendList({}, {"c"}), (Texts{"c"}));
  EXPECT_EQ(appendList({"a"}, {}), (Texts{"a"}));
}

TEST(ListUtils, SplitText) {
  struct Case {
    std::string_view text;
    std::string_view separator;
    Texts want;
  };
  // "a,b,c" gives a and b because nothing closes c. An empty separator finds no field at all. The
  // search runs from left to right, so in "a:::b::" the first two colons separate and the third
  // belongs to ":b".
  const Case cases[] = {
      {"a,b,c", ",", {"a", "b"}},
      {"a,b,", ",", {"a", "b"}},
      {",,", ",", {"", ""}},
      {"abc", ",", {}},
      {"", ",", {}},
      {"a,b,", "", {}},
      // A longer separator is consumed whole; none of it goes into the next field.
      {"a::b::c", "::", {"a", "b"}},
      {"a:::b::", "::", {"a", ":b"}},
      {"甲，乙，丙", "，", {"甲", "乙"}},
      {"a|b", "a|b", {""}},
      {"ab", "abc", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.separator));
    EXPECT_EQ(splitText(c.text, c.separator), c.want);
  }
}

TEST(ListUtils, SplitToArrayGivesExactlyCountTexts) {
  struct Case {
    std::string_view text;
    std::string_view separator;
    size_t count;
    Texts want;
  };
  // Surplus fields are cut and lacking ones filled with empty texts: "a," with count 3 gives a and
  // two empty texts, so a caller may index up to count - 1.
  const Case cases[] = {
      {"a,b,c,", ",", 2, {"a", "b"}},
      {"a,b,c,", ",", 3, {"a", "b", "c"}},
      {"a,", ",", 3, {"a", "", ""}},
      {"abc", ",", 2, {"", ""}},
      {"", ",", 1, {""}},
      {"a,b,", "", 2, {"", ""}},
      {"a::b::c::", "::", 2, {"a", "b"}},
      {"a,b,", ",", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.count));
    EXPECT_EQ(splitToArray(c.text, c.separator, c.count), c.want);
  }
}

TEST(ListUtils, ExtractSection) {
  struct Case {
    std::string_view name;
    Texts lines;
    Texts want;
  };
  // Marker lines must match exactly, including case and spaces. The closing line ends the section
  // even when it stands before the opening one, which then yields nothing; without a closing line
  // the section runs to the end. A repeated opening line inside is left out, while the marker of
  // another name is kept as content.
  const Case cases[] = {
      {"a", {"x", "[a]", "1", "", "2", "[/a]", "3"}, {"1", "", "2"}},
      {"a", {"[/a]", "[a]", "1"}, {}},
      {"a", {"[a]", "1", "2"}, {"1", "2"}},
      {"a", {"1", "2"}, {}},
      {"a", {"[b]", "1", "[a]", "2", "[/b]", "[a]", "3", "[/a]"}, {"2", "[/b]", "3"}},
      {"a", {"[a] ", "1", " [a]", "2", "[A]", "3"}, {}},
      {"研报", {"[研报]", "甲", "[/研报]"}, {"甲"}},
      {"", {"[]", "1", "[/]", "2"}, {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? "" : c.lines.front());
    EXPECT_EQ(extractSection(c.lines, c.name), c.want);
  }
}
