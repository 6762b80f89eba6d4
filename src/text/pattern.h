// The three pattern operations every regular expression of the program goes through.
// Patterns are Perl syntax over bytes: "\d" is an ASCII digit, "\S" any byte but ASCII
// white space, "\b" sits between an ASCII word byte and any other byte; bytes 0x80-0xFF
// are never digits, spaces or word bytes, so GBK text is matched byte by byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Every match of pattern in text, left to right: the whole match, then groups 1..N; empty
// texts are left out, so an empty group moves the later elements down by one.
//   regexMatchAll("2017-2019年", "\\d{2,4}") == {"2017", "2019"}
std::vector<std::string> regexMatchAll(std::string_view text, std::string_view pattern);

// The first element of regexMatchAll, or "" when there is none.
std::string regexFirstMatch(std::string_view text, std::string_view pattern);

// regexMatchAll and regexFirstMatch as pieces of text, which must outlive them: for callers
// that only look at the pieces, or copy a few of them. With from, as regexReplaceInPlace.
std::vector<std::string_view> regexMatchViews(std::string_view text, std::string_view pattern,
                                              size_t from = 0);
std::string_view regexFirstMatchView(std::string_view text, std::string_view pattern);

// The text with every match replaced by the template, in which "$" and a group number
// stand for that group's text (empty for a group that took no part). Matches are found in
// the given text only, never in what a replacement put in.
//   regexReplace("1/077/138", "/\\d(\\d{1,2})\\b", "/0.$1") == "1/0.77/0.38"
std::string regexReplace(std::string_view text, std::string_view pattern,
                         std::string_view replacement);

// regexReplace written back into text, which stays as it is (no copy is made) when nothing
// matches. Returns text. With from, the search begins there, for a caller that knows that no
// match starts earlier; the bytes before it still count for lookbehinds and word boundaries.
std::string& regexReplaceInPlace(std::string& text, std::string_view pattern,
                                 std::string_view replacement, size_t from = 0);

// While one of these lives on a thread, that thread compiles each pattern afresh at every
// call instead of using the process-wide cache. For measuring what the cache saves.
class PatternCacheBypass {
 public:
  PatternCacheBypass();
  ~PatternCacheBypass();
  PatternCacheBypass(const PatternCacheBypass&) = delete;
  PatternCacheBypass& operator=(const PatternCacheBypass&) = delete;

 private:
  bool previous_;
};

// While one of these lives on a thread, that thread's searches run on the engine it names,
// and it counts the searches that a limit (match, depth, heap) or a lack of memory ended
// early. JIT code and the interpreter count their match limits differently, so two such
// searches may stop at different places. For checking that both engines give the same
// results.
class PatternEngineProbe {
 public:
  enum class Engine { kJit, kInterpreter };

  explicit PatternEngineProbe(Engine engine);
  ~PatternEngineProbe();
  PatternEngineProbe(const PatternEngineProbe&) = delete;
  PatternEngineProbe& operator=(const PatternEngineProbe&) = delete;

  bool interpreterOnly() const { return engine_ == Engine::kInterpreter; }
  size_t searchesEndedEarly() const { return endedEarly_; }
  void countSearchEndedEarly() { ++endedEarly_; }

 private:
  Engine engine_;
  size_t endedEarly_ = 0;
  PatternEngineProbe* previous_;
};
