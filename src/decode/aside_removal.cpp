#include "decode/aside_removal.h"

#include <algorithm>
#include <vector>

#include "text/string_helpers.h"

namespace {

constexpr std::string_view kOpen = "(";
constexpr std::string_view kCloseOrLineEnd = ")\n";
constexpr std::string_view kFullWidthOpen = "（";
constexpr std::string_view kFullWidthClose = "）";
constexpr char kLineEnd = '\n';

bool isLeadByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x81 && value <= 0xFE;
}

// Where the aside that opens before from ends (after its "）"), or npos. The inside is read
// character by character from from; failsFrom holds the places from which an earlier
// reading found no ）, and this one marks those it passes. A reading that succeeds marks
// places inside the aside it ends, which no later reading reaches.
size_t fullWidthAsideEnd(std::string_view text, size_t from, std::vector<bool>& failsFrom) {
  if (failsFrom.empty()) failsFrom.resize(text.size() + 1);
  for (size_t at = from; at < text.size() && !failsFrom[at];) {
    if (text.substr(at).starts_with(kFullWidthClose)) return at + kFullWidthClose.size();
    failsFrom[at] = true;
    if (isLeadByte(text[at])) {
      if (at + 1 >= text.size() || text[at + 1] == kLineEnd) break;
      at += 2;
    } else {
      if (text[at] == kLineEnd) break;
      ++at;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string& removeAsides(std::string& text) {
  constexpr size_t kNone = std::string_view::npos;
  const std::string_view in(text);
  std::string out;
  bool removed = false;
  size_t copiedUpTo = 0;
  // A "(" before this place has no ")" before the end of its line.
  size_t unclosedUpTo = 0;
  std::vector<bool> failsFrom;
  size_t open = findText(in, kOpen);
  size_t fullWidthOpen = findText(in, kFullWidthOpen);
  for (size_t at = std::min(open, fullWidthOpen); at != kNone; at = std::min(open, fullWidthOpen)) {
    size_t end = kNone;
    if (at != open) {
      end = fullWidthAsideEnd(in, at + kFullWidthOpen.size(), failsFrom);
    } else if (at >= unclosedUpTo) {
      const size_t close = in.find_first_of(kCloseOrLineEnd, at + kOpen.size());
      if (close != kNone && in[close] == kCloseOrLineEnd[0]) {
        end = close + 1;
      } else {
        unclosedUpTo = close == kNone ? in.size() : close;
      }
    }
    if (end != kNone) {
      out.append(in.substr(copiedUpTo, at - copiedUpTo));
      copiedUpTo = end;
      removed = true;
    }
    const size_t next = end == kNone ? at + 1 : end;
    if (open < next) open = findText(in, kOpen, next);
    if (fullWidthOpen < next) fullWidthOpen = findText(in, kFullWidthOpen, next);
  }
  if (!removed) return text;
  out.append(in.substr(copiedUpTo));
  text.swap(out);
  return text;
}
