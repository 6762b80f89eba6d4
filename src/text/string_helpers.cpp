#include "text/string_helpers.h"

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Sixteen bytes side by side; the compiler turns operations on them into vector instructions
// where the processor has them.
using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr size_t kLanes = sizeof(Lanes);

Lanes loadLanes(const char* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

// Bit i set when lane i is not zero.
uint32_t laneBits(Lanes lanes) {
#ifdef __SSE2__
  return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
#else
  uint32_t bits = 0;
  for (size_t lane = 0; lane < kLanes; ++lane) bits |= uint32_t{lanes[lane] != 0} << lane;
  return bits;
#endif
}

bool isAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One pass, left to right, for a replacement that contains what it replaces.
std::string replaceEachOnce(std::string_view text, std::string_view find,
                            std::string_view replacement) {
  std::string out;
  size_t from = 0;
  for (size_t at = findText(text, find); at != std::string_view::npos;
       at = findText(text, find, from)) {
    out.append(text, from, at - from).append(replacement);
    from = at + find.size();
  }
  out.append(text, from);
  return out;
}

// Always replacing the leftmost occurrence is the same as streaming the bytes into an
// output that never holds an occurrence: an occurrence that appears at the output's end is
// the leftmost one, and its replacement is fed back in front of the remaining input,
// because it may form a new occurrence with the bytes before or after it. Once the last
// find.size() - 1 bytes of the output are all input bytes, the next occurrence lies wholly
// in the input, so the bytes up to it are copied at once.
std::string replaceLeftmostRepeatedly(std::string_view text, size_t firstAt,
                                      std::string_view find, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  out.append(text, 0, firstAt);
  std::string fedBack;  // bytes still to be read before the input, last byte first
  size_t next = firstAt;
  size_t inputTail = 0;  // how many of the output's last bytes were copied from the input
  const size_t overlap = find.size() - 1;
  while (next < text.size() || !fedBack.empty()) {
    if (fedBack.empty() && inputTail >= overlap) {
      const size_t at = findText(text, find, next - overlap);
      if (at == std::string_view::npos) {
        out.append(text, next);
        break;
      }
      out.append(text, next, at + find.size() - next);
      next = at + find.size();
    } else if (fedBack.empty()) {
      out.push_back(text[next++]);
      ++inputTail;
    } else {
      out.push_back(fedBack.back());
      fedBack.pop_back();
      inputTail = 0;
    }
    if (out.size() >= find.size() &&
        std::memcmp(out.data() + out.size() - find.size(), find.data(), find.size()) == 0) {
      out.resize(out.size() - find.size());
      fedBack.append(replacement.rbegin(), replacement.rend());
      inputTail = 0;
    }
  }
  return out;
}

}  // namespace

int32_t toInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isAsciiWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < kLimit) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool containsAnyChar(std::string_view text, std::string_view set) {
  for (char c : set) {
    if (text.find(c) != std::string_view::npos) return true;
  }
  return false;
}

bool containsAnyHanzi(std::string_view text, std::string_view set) {
  for (size_t i = 0; i < set.size(); i += 2) {
    if (findText(text, set.substr(i, 2)) != std::string_view::npos) return true;
  }
  return false;
}

std::string abbreviateText(std::string_view text, int preset) {
  constexpr size_t kShortEnough = 70;
  constexpr std::string_view kEllipsis = " ...... ";
  if (text.size() < kShortEnough) return std::string(text);
  size_t head = 0;
  size_t tail = 0;
  switch (preset) {
    case 1: head = 46, tail = 20; break;
    case 2: head = 106, tail = 26; break;
    default: return std::string(text);
  }
  std::string out(text.substr(0, head));
  out.append(kEllipsis).append(text.substr(text.size() - tail));
  return out;
}

std::string removeSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(' '); at != std::string_view::npos; at = text.find(' ', from)) {
    out.append(text, from, at - from);
    from = at + 1;
  }
  out.append(text, from);
  return out;
}

std::string& trimSpaces(std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return text;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
  return text;
}

size_t findText(std::string_view text, std::string_view piece, size_t from) {
  constexpr size_t npos = std::string_view::npos;
  if (from > text.size()) return npos;
  const size_t length = piece.size();
  if (length == 0) return from;
  if (length > text.size() - from) return npos;
  if (length == 1) {
    const void* at = std::memchr(text.data() + from, piece[0], text.size() - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : npos;
  }
  const char* data = text.data();
  const size_t ends = text.size() - length + 1;  // the places an occurrence may start at
  const auto fits = [&](size_t at) {
    return std::memcmp(data + at + 1, piece.data() + 1, length - 2) == 0;
  };
  Lanes first{};
  Lanes last{};
  first += static_cast<uint8_t>(piece.front());
  last += static_cast<uint8_t>(piece.back());
  size_t at = from;
  for (; at + kLanes <= ends; at += kLanes) {
    const Lanes both = reinterpret_cast<Lanes>((loadLanes(data + at) == first) &
                                               (loadLanes(data + at + length - 1) == last));
    for (uint32_t bits = laneBits(both); bits != 0; bits &= bits - 1) {
      const size_t candidate = at + static_cast<size_t>(__builtin_ctz(bits));
      if (fits(candidate)) return candidate;
    }
  }
  for (; at < ends; ++at) {
    if (data[at] == piece.front() && data[at + length - 1] == piece.back() && fits(at)) return at;
  }
  return npos;
}

std::string_view trimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string& replaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return text;
  const size_t firstAt = findText(text, find);
  if (firstAt == std::string::npos) return text;
  if (findText(replacement, find) != std::string_view::npos) {
    text = replaceEachOnce(text, find, replacement);
  } else {
    text = replaceLeftmostRepeatedly(text, firstAt, find, replacement);
  }
  return text;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool allAsciiDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}
