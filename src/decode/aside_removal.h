// The asides of a note in ASCII or full-width parentheses, removed in one pass over the text.
#pragma once

#include <string>
#include <string_view>

// An aside: the shortest run from "(" to ")", or from （ to ）, within one line. Inside （）
// the bytes are taken as whole characters: the bytes of ） also come across the boundary of
// two characters (。─), and an aside that is never closed must not end inside one.
inline constexpr std::string_view kAsidePattern =
    R"(\(.*?\)|（(?:[\x81-\xFE].|[^\x81-\xFE\n])*?）)";

// text with every match of kAsidePattern removed, as regexReplace(text, kAsidePattern, "")
// removes them, in time that grows with the length of the text: a search of the pattern
// starts afresh at every （ that is never closed, which makes a text of many of them take
// the square of its length. Returns text.
//   removeAsides("上调至0.85元（原为0.80元）(摊薄)") == "上调至0.85元"
std::string& removeAsides(std::string& text);
