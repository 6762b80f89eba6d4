/*
 * Pins the regular expression helpers, which work on the single bytes of GBK text. Two tables, one
 * for listing matches and one for replacing, are run through the plain calls, then with the
 * pattern cache bypassed, then with the interpreter in place of JIT code, and the results must
 * agree. Further tests cover a pattern changed in place, very long texts and searches that a limit
 * ends. The bypass and the probe act through their lifetime, so where each is declared decides
 * which calls it affects.
 */
#include "text/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using List = std::vector<std::string>;

// The lazy first group takes as few bytes as it can, leaving exactly eight, or four Chinese
// characters, before the bracketed number. With eight bytes of source name and eight of company
// name in front, it grows from 0 to 8 bytes.
constexpr const char* kSourcePattern = "(\\S{0,10}?)\\S{8}(\\(\\d+\\))(\\S{52})";

struct MatchAllCase {
  std::string name;
  std::string text;
  std::string pattern;
  List want;
};

// The expected list is flat: for each match the whole text, then its groups that are not empty. A
// left-out group shifts those after it, so a position in the list does not tell the group's
// number.
std::vector<MatchAllCase> matchAllCases() {
  const std::string after52(52, 'z');
  // Counts and sets work on bytes: \S{5} takes two characters and the first byte of a third, and a
  // bracket set of characters accepts their bytes in any mix, along with "|". Literals such as
  // "\x81\x41" "2017" are split because a hex escape would otherwise swallow the digits after it.
  return {
      {"empty text", "", "\\d+", {}},
      {"runs of digits", "123456", "\\d{2,4}", {"1234", "56"}},
      {"a digit left over", "12345", "\\d{2,4}", {"1234"}},
      {"year range", "2017-2019年", "\\d{2,4}", {"2017", "2019"}},
      {"whole match then groups", "【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报",
       "【(\\d+\\-\\d+\\-\\d+)】【出处】(\\S{20,80})",
       {"【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报", "2017-09-30",
        "甲乙证券丙丁科技(600000)2017年三季报"}},
      {"empty lazy group is left out", "丙丁科技(600000)" + after52, kSourcePattern,
       {"丙丁科技(600000)" + after52, "(600000)", after52}},
      {"lazy group with the source name", "甲乙证券丙丁科技(600000)" + after52, kSourcePattern,
       {"甲乙证券丙丁科技(600000)" + after52, "甲乙证券", "(600000)", after52}},
      {"two matches", "a1b2", "([a-z])(\\d)", {"a1", "a", "1", "b2", "b", "2"}},
      {"high bytes are not digits or spaces", "\x80\xFF\x85\xA0", "\\S+", {"\x80\xFF\x85\xA0"}},
      {"no high byte is white space", "\x85\xA0", "\\s", {}},
      {"no high byte is a digit", "\xB0\xB1", "\\d", {}},
      {"dot takes a lone cr and nul", "a\rb a\0b"s, "a.b", {"a\rb", "a\0b"s}},
      {"S{8} spans four characters", "甲乙丙丁戊", "\\S{8}", {"甲乙丙丁"}},
      {"a cut character byte comes back unchanged", "甲乙丙", "\\S{5}", {"甲乙\xB1"}},
      {"word boundary between a character and a digit", "预计2017年", "\\b\\d{4}", {"2017"}},
      {"no boundary after a trail byte that is a letter", "\x81\x41" "2017年", "\\b\\d{4}", {}},
      {"a trail byte backslash is a plain byte", "\x81\x5C" "d", "\\x5Cd", {"\x5C" "d"}},
      {"bracket set of characters takes single bytes and |", "x|元万y", "[元|万|亿]+",
       {"|元万"}},
      {"bracket set takes bytes of two different characters", "\xD4\xF2", "[元|万|亿]+",
       {"\xD4\xF2"}},
      {"empty matches are dropped", "abc", "x*", {}},
      {"case matters", "eps EPS", "EPS", {"EPS"}},
  };
}

TEST(RegexMatchAll, ListsMatchesAndNonEmptyGroups) {
  for (const MatchAllCase& c : matchAllCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(regexMatchAll(c.text, c.pattern), c.want);
    // The first entry is a whole match, so the single-match call must equal it, or be empty when
    // the list is.
    EXPECT_EQ(regexFirstMatch(c.text, c.pattern), c.want.empty() ? "" : c.want.front());
  }
}

struct ReplaceCase {
  std::string name;
  std::string text;
  std::string pattern;
  std::string replacement;
  std::string want;
};

std::vector<ReplaceCase> replaceCases() {
  // In the first case "/077" gives "/0.77" and "/138" gives "/0.38"; both are matched in the
  // original text, so inserted text is not searched again. The lazy aside stops at the first
  // closing bracket, which leaves "c)" behind.
  return {
      {"adjacent matches are found in the given text", "1/077/138", "/\\d(\\d{1,2})\\b", "/0.$1",
       "1/0.77/0.38"},
      {"only the first figure has a slash after it", "0,77/1,03", "\\b(\\d),(\\d{0,2})/",
       "$1.$2/", "0.77/1,03"},
      {"a group that took no part inserts nothing", "ab", "a(x)?b", "[$1]", "[]"},
      {"a group number past the last group inserts nothing", "ab", "a(b)", "$1$7", "b"},
      {"dollar without a digit is kept", "a", "a", "$x$", "$x$"},
      {"no match leaves the text unchanged", "甲乙\0\xC4"s, "\\d", "x", "甲乙\0\xC4"s},
      {"empty text", "", "\\d", "x", ""},
      {"removes asides lazily", "(a(b)c)", "\\(.*?\\)", "", "c)"},
      {"empty matches between every byte", "abc", "x*", "-", "-a-b-c-"},
      {"five groups", "12345", "(\\d)(\\d)(\\d)(\\d)(\\d)", "$5$4$3$2$1", "54321"},
  };
}

TEST(RegexReplace, ReplacesEveryMatchOnce) {
  for (const ReplaceCase& c : replaceCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(regexReplace(c.text, c.pattern, c.replacement), c.want);
    std::string text = c.text;
    EXPECT_EQ(&regexReplaceInPlace(text, c.pattern, c.replacement), &text);
    EXPECT_EQ(text, c.want);
  }
}

TEST(PatternCache, GivesTheSameResultsAsAFreshCompile) {
  // The second round repeats patterns the first has already used.
  for (int round = 0; round < 2; ++round) {
    for (const MatchAllCase& c : matchAllCases()) {
      SCOPED_TRACE(c.name);
      const List cached = regexMatchAll(c.text, c.pattern);
      // Declared after the first call and gone at the end of the iteration, so only the comparison
      // call runs under it.
      PatternCacheBypass bypass;
      EXPECT_EQ(regexMatchAll(c.text, c.pattern), cached);
    }
    for (const ReplaceCase& c : replaceCases()) {
      SCOPED_TRACE(c.name);
      const std::string cached = regexReplace(c.text, c.pattern, c.replacement);
      PatternCacheBypass bypass;
      EXPECT_EQ(regexReplace(c.text, c.pattern, c.replacement), cached);
    }
  }
}

// A pattern rewritten in the same buffer, at the same address and length, is a new pattern.
TEST(PatternCache, FollowsThePatternBytesNotTheirAddress) {
  std::string pattern = "\\d+";
  for (int round = 0; round < 3; ++round) {
    // Only the middle byte changes, so a cache keyed by address and length would answer with the
    // other pattern's result.
    pattern[1] = 'd';
    EXPECT_EQ(regexMatchAll("ab12", pattern), List{"12"});
    pattern[1] = 'D';
    EXPECT_EQ(regexMatchAll("ab12", pattern), List{"ab"});
  }
}

TEST(PatternLimits, LongTextsAreSearchedToTheirEnd) {
  const std::string sentence = "预计2017-2019年EPS为0.77/1.03/1.38元";
  const std::string text = std::string(3'000'000, 'x') + sentence + std::string(2'000'000, '\xC4');
  // The greedy \S{0,40} runs past the figures and then backs up just far enough for one decimal
  // number, so the match ends with 1.38 and not with 0.77.
  const std::string pattern = "\\d{2,4}\\S{1,6}\\d{2,4}年\\S{0,180}EPS\\S{0,40}\\d+\\.\\d+";
  EXPECT_EQ(regexMatchAll(text, pattern), List{"2017-2019年EPS为0.77/1.03/1.38"});
  // A group repeated millions of times needs more stack than the JIT has; the
  // interpreter takes over and its depth limit ends the search, keeping what came before.
  std::string repeated = "abc";
  for (int i = 0; i < 1'000'000; ++i) repeated += "ab";
  repeated += "c";
  // The short "abc" at the front gives its match and its group; the long run after it adds
  // nothing, because the search ends there.
  EXPECT_EQ(regexMatchAll(repeated, "(ab)+c"), (List{"abc", "ab"}));
  // The part that was not searched is copied over unchanged after the first replacement.
  EXPECT_EQ(regexReplace(repeated, "(ab)+c", "-").substr(0, 3), "-ab");
}

TEST(PatternEngineProbe, TheInterpreterGivesWhatTheJitCodeGives) {
  for (const MatchAllCase& c : matchAllCases()) {
    SCOPED_TRACE(c.name);
    const List jit = regexMatchAll(c.text, c.pattern);
    PatternEngineProbe probe(PatternEngineProbe::Engine::kInterpreter);
    EXPECT_EQ(regexMatchAll(c.text, c.pattern), jit);
    // Without this, a search cut short could pass for one that found nothing.
    EXPECT_EQ(probe.searchesEndedEarly(), 0u);
  }
  for (const ReplaceCase& c : replaceCases()) {
    SCOPED_TRACE(c.name);
    const std::string jit = regexReplace(c.text, c.pattern, c.replacement);
    PatternEngineProbe probe(PatternEngineProbe::Engine::kInterpreter);
    EXPECT_EQ(regexReplace(c.text, c.pattern, c.replacement), jit);
  }
}

// The interpreter's depth limit binds a repeated group long before the JIT stack runs out.
TEST(PatternEngineProbe, CountsTheSearchesALimitEnded) {
  std::string repeated = "c";
  for (int i = 0; i < 20'000; ++i) repeated += "ab";
  repeated += "c";
  {
    PatternEngineProbe probe(PatternEngineProbe::Engine::kJit);
    EXPECT_EQ(regexMatchAll(repeated, "(ab)+c").size(), 2u);
    EXPECT_EQ(probe.searchesEndedEarly(), 0u);
  }
  PatternEngineProbe probe(PatternEngineProbe::Engine::kInterpreter);
  // A start near the end of the run would need little depth and would match, so the empty list
  // shows that the whole search ends at the limit instead of moving on.
  EXPECT_EQ(regexMatchAll(repeated, "(ab)+c"), List{});
  EXPECT_EQ(regexMatchAll(repeated, "c"), (List{"c", "c"}));
  // The search for "c" finished normally and is not counted.
  EXPECT_EQ(probe.searchesEndedEarly(), 1u);
}

}  // namespace
