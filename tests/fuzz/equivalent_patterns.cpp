// Any bytes as a text for the patterns. The two patterns that run in a form other than the
// one they were written in take the same matches, and make the same rewrite, as the written
// form, also where the search begins after the start; the asides go as their pattern removes
// them; the rewrite, which passes over a row when the text lacks what the row needs, gives
// what every row run over the whole text gives; and every pattern of the program, alone and
// within the whole decoding, gives the same results through the interpreter as through the
// JIT code. Where a limit ended a search early on either side, the two may stop at different
// places, and that comparison is left out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/aside_removal.h"
#include "decode/eps_extraction.h"
#include "decode/eps_normalization.h"
#include "decode/item_decoder.h"
#include "decode/source_extraction.h"
#include "decode/year_extraction.h"
#include "fuzz/fuzz_support.h"
#include "support/plain_rewrite.h"
#include "support/written_patterns.h"
#include "text/pattern.h"

namespace {

using Engine = PatternEngineProbe::Engine;

// Every match in its place, with what it and each group hold: two searches that give the
// same text with this template found the same matches and groups (up to nine; the
// program's patterns have at most six).
constexpr std::string_view kMatchesTemplate = "<$0|$1|$2|$3|$4|$5|$6|$7|$8|$9>";

std::vector<std::string_view> programPatterns() {
  std::vector<std::string_view> patterns;
  for (const RewriteRow& row : epsRewriteRows()) {
    if (row.kind != RewriteKind::kPlain) patterns.push_back(row.find);
  }
  for (std::string_view pattern :
       {kEpsSentencePattern, kThreeValueGroupPattern, kTwoValueGroupPattern, kSingleValuePattern,
        kHeaderPattern, kSourcePattern, kCommentPattern, kYearPattern, kLazyRevisedForecastPattern,
        kPlainSentencePattern}) {
    patterns.push_back(pattern);
  }
  return patterns;
}

std::string showViews(const std::vector<std::string_view>& views) {
  return showList(std::vector<std::string>(views.begin(), views.end()));
}

struct Results {
  std::string text;
  bool endedEarly = false;
};

template <class Run>
Results onEngine(Engine engine, Run run) {
  PatternEngineProbe probe(engine);
  Results results{run()};
  results.endedEarly = probe.searchesEndedEarly() > 0;
  return results;
}

Results matchesOf(std::string_view text, std::string_view pattern, Engine engine) {
  return onEngine(engine, [&] { return regexReplace(text, pattern, kMatchesTemplate); });
}

// The whole rewrite and the whole decoding, where each pattern meets what the ones before
// it made of the text.
Results decoded(std::string_view text, Engine engine) {
  return onEngine(engine, [&] {
    ReportRecord record;
    const std::string message = decodeGEXX(record, std::string(text));
    return normalizeEpsText(text) + "\n" + message + "\n" + record.toCsvLine();
  });
}

void compare(std::string_view what, std::string_view text, std::string_view firstLabel,
             const Results& first, std::string_view secondLabel, const Results& second) {
  if (first.endedEarly || second.endedEarly || first.text == second.text) return;
  stopOnDifference(what, text, {firstLabel, first.text}, {secondLabel, second.text});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string_view> patterns = programPatterns();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string_view revisedForecast = epsRewriteRows()[kRevisedForecastRow].find;
  compare("the revised-forecast rewrite and its written form", text, "as run",
          matchesOf(text, revisedForecast, Engine::kJit), "as written",
          matchesOf(text, kLazyRevisedForecastPattern, Engine::kJit));
  compare("the EPS sentence pattern and its written form", text, "as run",
          matchesOf(text, kEpsSentencePattern, Engine::kJit), "as written",
          matchesOf(text, kPlainSentencePattern, Engine::kJit));

  compare("the EPS sentences and the written form", text, "as run",
          onEngine(Engine::kJit, [&] { return showViews(epsSentences(text)); }), "as written",
          onEngine(Engine::kJit,
                   [&] { return showList(regexMatchAll(text, kPlainSentencePattern)); }));
  const auto asidesRemoved = [&] {
    std::string removed(text);
    return removeAsides(removed);
  };
  compare("the asides removed and their pattern", text, "as run",
          onEngine(Engine::kJit, asidesRemoved), "as written",
          onEngine(Engine::kJit, [&] { return regexReplace(text, kAsidePattern, ""); }));
  compare("the rewrite and every row run in full", text, "as run",
          onEngine(Engine::kJit, [&] { return normalizeEpsText(text); }), "every row",
          onEngine(Engine::kJit, [&] { return rewriteEveryRowInFull(text); }));

  for (std::string_view pattern : patterns) {
    compare(pattern, text, "JIT", matchesOf(text, pattern, Engine::kJit), "interpreter",
            matchesOf(text, pattern, Engine::kInterpreter));
  }
  compare("the rewrite and the decoding", text, "JIT", decoded(text, Engine::kJit), "interpreter",
          decoded(text, Engine::kInterpreter));
  return 0;
}
