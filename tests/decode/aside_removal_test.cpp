#include "decode/aside_removal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/note_generator.h"
#include "support/program_run.h"
#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

struct Case {
  std::string_view text;
  std::string_view want;
};

TEST(RemoveAsides, RemovesAsidesInEitherParentheses) {
  const Case cases[] = {
      {"", ""},
      {"公司业绩稳定增长", "公司业绩稳定增长"},
      {"0.77元(摊薄)", "0.77元"},
      {"(a(b)c)", "c)"},
      {"()", ""},
      {"（摊薄）0.5元", "0.5元"},
      {"上调至0.85/1.02元（原为0.80/0.95元）(摊薄)", "上调至0.85/1.02元"},
      {"（a(b）c)", "c)"},
      {"(（a)b）", "b）"},
      // Never closed, or closed only after the line ends: the aside stays.
      {"(摊薄", "(摊薄"},
      {"（摊薄", "（摊薄"},
      {"(a\nb)c", "(a\nb)c"},
      {"（a\nb）c", "（a\nb）c"},
      {"（（a）", ""},
      {"（a(b)c", "（ac"},
      // ） only across 。─ is no closing: the inside is read character by character.
      {"（摊薄。────", "（摊薄。────"},
      {"公司（见附注）。────", "公司。────"},
      // A lead byte before the end of the line or of the text ends the reading.
      {"（a\xB0\n）", "（a\xB0\n）"},
      {"（a\xB0", "（a\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gbkToUtf8(c.text));
    std::string text(c.text);
    EXPECT_EQ(removeAsides(text), c.want) << gbkToUtf8(text);
  }
}

// The pieces of asides in any order and number: parentheses of both widths, line ends, lone
// lead bytes, and the bytes of （ and ） where they begin in the middle of a character
// (a character that ends in A3 before one that begins with A8 or A9).
std::vector<std::string> textsOfPieces() {
  const std::string_view pieces[] = {"(",  ")",    "（",   "）",       "\n",       "。─",     "x",
                                     "元", "\xB0", "\xA3", "\xA8\xA1", "\xA9\xA1", "\xB0\xA3"};
  std::mt19937 random(1919);
  std::vector<std::string> texts;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 16); n > 0; --n) {
      text += pieces[random() % std::size(pieces)];
    }
    texts.push_back(text);
  }
  for (const std::string& item : generateNoteItems(1000, 19)) texts.push_back(removeSpaces(item));
  return texts;
}

TEST(RemoveAsides, RemovesWhatThePatternMatches) {
  for (const std::string& text : textsOfPieces()) {
    std::string removed = text;
    ASSERT_EQ(removeAsides(removed), regexReplace(text, kAsidePattern, "")) << gbkToUtf8(text);
  }
}

}  // namespace
