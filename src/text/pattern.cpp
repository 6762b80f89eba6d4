#include "text/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "text/string_helpers.h"

namespace {

// Bounds on one search. The match limit is counted afresh at each start position, so it
// caps the backtracking work of one start position. Note items decode the same with a limit
// of 1,000, with JIT and without, so 100,000 leaves them a hundredfold margin, while the
// worst start position found in hostile texts of several megabytes stops within a second.
// Reaching a limit ends the search; the matches found before it stand.
constexpr uint32_t kMatchLimit = 100'000;
constexpr uint32_t kDepthLimit = 10'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
constexpr size_t kJitStackStart = 64 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;
constexpr uint32_t kSharedOvectorPairs = 32;
// Per thread, well over the number of the program's patterns; a pattern whose slot is taken
// goes into one of the next few, so the program's constants never push each other out.
constexpr size_t kFrontCacheSlots = 128;
constexpr size_t kFrontCacheProbes = 8;

struct CompiledPattern {
  pcre2_code* code = nullptr;
  uint32_t captureCount = 0;
  bool jitCompiled = false;

  CompiledPattern() = default;
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;
  ~CompiledPattern() { pcre2_code_free(code); }
};

// Compiled in 8-bit mode without UTF or UCP, so every class is decided by the byte alone.
// Line feed is the only newline, which keeps "." matching a lone CR.
std::unique_ptr<CompiledPattern> compilePattern(std::string_view pattern) {
  auto compiled = std::make_unique<CompiledPattern>();
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (!context) return compiled;
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                                 &errorCode, &errorOffset, context);
  pcre2_compile_context_free(context);
  if (!compiled->code) return compiled;
  // The interpreter serves when JIT is not available.
  compiled->jitCompiled = pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE) == 0;
  pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &compiled->captureCount);
  return compiled;
}

// Each distinct pattern is compiled once for the life of the process. The patterns are
// the program's constants, so the map stays small; the lock makes it safe across threads.
class PatternCache {
 public:
  const CompiledPattern& get(std::string_view pattern) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = patterns_.find(pattern);
    if (found == patterns_.end()) {
      found = patterns_.emplace(std::string(pattern), compilePattern(pattern)).first;
    }
    return *found->second;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<CompiledPattern>, Hash, std::equal_to<>>
      patterns_;
};

PatternCache& processPatternCache() {
  static PatternCache cache;
  return cache;
}

// The patterns a thread has used, found by the address and length of the pattern text and
// confirmed by its bytes, so that a hit takes neither the lock nor a hash of the text. A
// pattern built in a buffer that earlier held another one fails the confirmation and is
// looked up in the process-wide cache like a new one. The entries point into that cache,
// which never drops a pattern.
class FrontCache {
 public:
  const CompiledPattern& get(std::string_view pattern) {
    const size_t home = slotOf(pattern);
    for (size_t probe = 0; probe < kFrontCacheProbes; ++probe) {
      Slot& slot = slots_[(home + probe) % kFrontCacheSlots];
      if (!slot.compiled) return fill(slot, pattern);
      if (slot.data == pattern.data() && slot.text == pattern) return *slot.compiled;
    }
    return fill(slots_[home], pattern);  // the neighbourhood is full: the newcomer takes it
  }

 private:
  struct Slot {
    const char* data = nullptr;
    std::string text;
    const CompiledPattern* compiled = nullptr;
  };

  static size_t slotOf(std::string_view pattern) {
    const auto address = reinterpret_cast<uintptr_t>(pattern.data());
    return ((address >> 3) ^ (address >> 11) ^ pattern.size()) % kFrontCacheSlots;
  }

  static const CompiledPattern& fill(Slot& slot, std::string_view pattern) {
    const CompiledPattern& compiled = processPatternCache().get(pattern);
    slot.data = pattern.data();
    slot.text.assign(pattern);
    slot.compiled = &compiled;
    return compiled;
  }

  std::array<Slot, kFrontCacheSlots> slots_;
};

const CompiledPattern& cachedPattern(std::string_view pattern) {
  thread_local FrontCache front;
  return front.get(pattern);
}

// What one thread needs to run matches: the limits, its own JIT stack and match data
// that is reused from call to call.
class MatchResources {
 public:
  MatchResources()
      : context_(pcre2_match_context_create(nullptr)),
        jitStack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)),
        data_(pcre2_match_data_create(kSharedOvectorPairs, nullptr)) {
    if (context_) {
      pcre2_set_match_limit(context_, kMatchLimit);
      pcre2_set_depth_limit(context_, kDepthLimit);
      pcre2_set_heap_limit(context_, kHeapLimitKiB);
      if (jitStack_) pcre2_jit_stack_assign(context_, nullptr, jitStack_);
    }
  }
  MatchResources(const MatchResources&) = delete;
  MatchResources& operator=(const MatchResources&) = delete;
  ~MatchResources() {
    pcre2_match_data_free(data_);
    pcre2_jit_stack_free(jitStack_);
    pcre2_match_context_free(context_);
  }

  pcre2_match_context* context() const { return context_; }
  pcre2_match_data* sharedData() const { return data_; }

 private:
  pcre2_match_context* context_;
  pcre2_jit_stack* jitStack_;
  pcre2_match_data* data_;
};

thread_local bool cacheBypassed = false;
thread_local PatternEngineProbe* activeProbe = nullptr;

MatchResources& threadMatchResources() {
  thread_local MatchResources resources;
  return resources;
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Calls onMatch(ovector, captureCount) for every match that starts at or after from, left to
// right, while it returns true. After an empty match the next search at the same offset must
// not be empty; failing that, it moves on one byte. Only running out of a limit (or of memory)
// ends the search early.
template <class OnMatch>
void forEachMatch(std::string_view text, std::string_view pattern, OnMatch onMatch,
                  size_t from = 0) {
  std::unique_ptr<CompiledPattern> fresh;
  const CompiledPattern* compiled = nullptr;
  if (cacheBypassed) {
    fresh = compilePattern(pattern);
    compiled = fresh.get();
  } else {
    compiled = &cachedPattern(pattern);
  }
  if (!compiled->code) return;

  MatchResources& resources = threadMatchResources();
  pcre2_match_data* data = resources.sharedData();
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> ownData;
  if (!data || compiled->captureCount + 1 > kSharedOvectorPairs) {
    ownData.reset(pcre2_match_data_create(compiled->captureCount + 1, nullptr));
    data = ownData.get();
    if (!data) return;
  }

  PatternEngineProbe* probe = activeProbe;
  const bool useJit = compiled->jitCompiled && !(probe && probe->interpreterOnly());
  const uint32_t engineOption = useJit ? 0 : PCRE2_NO_JIT;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  PCRE2_SIZE offset = from;
  uint32_t options = 0;
  while (offset <= text.size()) {
    // Straight into the JIT code where it serves, past the checks pcre2_match repeats at
    // every call; the search after an empty match needs the interpreter's anchoring.
    int rc = useJit && options == 0
                 ? pcre2_jit_match(compiled->code, subject, text.size(), offset, options, data,
                                   resources.context())
                 : pcre2_match(compiled->code, subject, text.size(), offset, options | engineOption,
                               data, resources.context());
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
      rc = pcre2_match(compiled->code, subject, text.size(), offset, options | PCRE2_NO_JIT, data,
                       resources.context());
    }
    if (rc == PCRE2_ERROR_NOMATCH && options != 0) {
      ++offset;
      options = 0;
      continue;
    }
    if (rc < 0) {
      if (rc != PCRE2_ERROR_NOMATCH && probe) probe->countSearchEndedEarly();
      return;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    if (!onMatch(ovector, compiled->captureCount) || ovector[1] < offset) return;
    options = ovector[1] == ovector[0] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    offset = ovector[1];
  }
}

std::string_view groupText(std::string_view text, const PCRE2_SIZE* ovector, uint32_t group) {
  const PCRE2_SIZE start = ovector[2 * group];
  const PCRE2_SIZE end = ovector[2 * group + 1];
  if (start == PCRE2_UNSET || end == PCRE2_UNSET || end < start || end > text.size()) return {};
  return text.substr(start, end - start);
}

void expandTemplate(std::string_view text, const PCRE2_SIZE* ovector, uint32_t captureCount,
                    std::string_view replacement, std::string& out) {
  for (size_t i = 0; i < replacement.size(); ++i) {
    if (replacement[i] != '$' || i + 1 >= replacement.size() || !isAsciiDigit(replacement[i + 1])) {
      out.push_back(replacement[i]);
      continue;
    }
    uint64_t group = 0;
    while (i + 1 < replacement.size() && isAsciiDigit(replacement[i + 1])) {
      if (group <= captureCount) group = group * 10 + (replacement[i + 1] - '0');
      ++i;
    }
    if (group <= captureCount) out.append(groupText(text, ovector, static_cast<uint32_t>(group)));
  }
}

}  // namespace

std::vector<std::string_view> regexMatchViews(std::string_view text, std::string_view pattern,
                                              size_t from) {
  std::vector<std::string_view> list;
  forEachMatch(
      text, pattern,
      [&](const PCRE2_SIZE* ovector, uint32_t captureCount) {
        for (uint32_t group = 0; group <= captureCount; ++group) {
          const std::string_view piece = groupText(text, ovector, group);
          if (!piece.empty()) list.push_back(piece);
        }
        return true;
      },
      from);
  return list;
}

std::string_view regexFirstMatchView(std::string_view text, std::string_view pattern) {
  std::string_view first;
  forEachMatch(text, pattern, [&](const PCRE2_SIZE* ovector, uint32_t captureCount) {
    for (uint32_t group = 0; group <= captureCount && first.empty(); ++group) {
      first = groupText(text, ovector, group);
    }
    return first.empty();
  });
  return first;
}

std::vector<std::string> regexMatchAll(std::string_view text, std::string_view pattern) {
  const std::vector<std::string_view> views = regexMatchViews(text, pattern);
  return std::vector<std::string>(views.begin(), views.end());
}

std::string regexFirstMatch(std::string_view text, std::string_view pattern) {
  return std::string(regexFirstMatchView(text, pattern));
}

namespace {

// Builds the replaced text into out; false, with out untouched, when nothing matched.
bool replaceMatches(std::string_view text, std::string_view pattern, std::string_view replacement,
                    std::string& out, size_t from = 0) {
  bool matched = false;
  size_t copiedUpTo = 0;
  forEachMatch(
      text, pattern,
      [&](const PCRE2_SIZE* ovector, uint32_t captureCount) {
        if (ovector[0] < copiedUpTo || ovector[1] < ovector[0]) return false;
        if (!matched) {
          out.clear();
          out.reserve(text.size() + replacement.size());
          matched = true;
        }
        out.append(text.substr(copiedUpTo, ovector[0] - copiedUpTo));
        expandTemplate(text, ovector, captureCount, replacement, out);
        copiedUpTo = ovector[1];
        return true;
      },
      from);
  if (matched) out.append(text.substr(copiedUpTo));
  return matched;
}

}  // namespace

std::string regexReplace(std::string_view text, std::string_view pattern,
                         std::string_view replacement) {
  std::string out;
  if (!replaceMatches(text, pattern, replacement, out)) return std::string(text);
  return out;
}

std::string& regexReplaceInPlace(std::string& text, std::string_view pattern,
                                 std::string_view replacement, size_t from) {
  std::string out;
  if (replaceMatches(text, pattern, replacement, out, from)) text.swap(out);
  return text;
}

PatternCacheBypass::PatternCacheBypass() : previous_(cacheBypassed) { cacheBypassed = true; }

PatternCacheBypass::~PatternCacheBypass() { cacheBypassed = previous_; }

PatternEngineProbe::PatternEngineProbe(Engine engine) : engine_(engine), previous_(activeProbe) {
  activeProbe = this;
}

PatternEngineProbe::~PatternEngineProbe() { activeProbe = previous_; }
