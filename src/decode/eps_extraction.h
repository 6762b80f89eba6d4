// Third decoding step: the EPS figures of a normalised note text, and the position of the
// forecast years that the year step reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "decode/report_record.h"

// A year range such as 2017-2019年, "EPS" within 180 bytes after it and a decimal within 40
// bytes after that: the matches of
//   (?<![\d.])\d{2,4}(?!\.?\d)\S{1,6}\d{2,4}年\S{0,180}EPS\S{0,40}\d+\.\d+
// The first number is a whole run of digits and not the integer part of a figure: in
// 同比增长-3.12%，18-19年 the range is 18-19, not 12 to 19. Written so that each start tries
// each 年 its range can end at once, furthest first, as that form does; that form tries the
// same 年 again for every other cut of the bytes before it, which makes a text full of ranges
// without figures ten times slower. Here 年 is tried after 6 bytes and 4, 3 or 2 digits, then
// after 5 down to 1 bytes and 2 digits: fewer bytes before a longer second number put 年 at
// a place already tried.
inline constexpr std::string_view kEpsSentencePattern =
    "(?<![\\d.])\\d{2,4}+(?!\\.?\\d)(?:\\S{6}\\d{2,4}|\\S{1,5}\\d{2})"
    "年\\S{0,180}EPS\\S{0,40}\\d+\\.\\d+";

// The groups of figures looked for in a sentence, and the figures of the chosen group. A
// figure is read whole: an optional minus sign, one or two integer digits, a point and every
// decimal after it, never starting inside a longer number. The separators are the shortest
// that fit, so a minus sign belongs to the figure after it: 0.12/-0.16 is 0.12 and -0.16.
// Each figure is (?<![\d.])-?\d{1,2}\.\d+(?!\d).
inline constexpr std::string_view kThreeValueGroupPattern =
    R"((?<![\d.])-?\d{1,2}\.\d+(?!\d)\S{1,4}?)"
    R"((?<![\d.])-?\d{1,2}\.\d+(?!\d)\S{1,4}?)"
    R"((?<![\d.])-?\d{1,2}\.\d+(?!\d))";
inline constexpr std::string_view kTwoValueGroupPattern =
    R"((?<![\d.])-?\d{1,2}\.\d+(?!\d)\S{1,4}?)"
    R"((?<![\d.])-?\d{1,2}\.\d+(?!\d))";
inline constexpr std::string_view kSingleValuePattern = R"((?<![\d.])-?\d{1,2}\.\d*)";

// Every match of kEpsSentencePattern in text, left to right. A sentence holds at most 14
// bytes before its 年, so the search begins that far before the first 年 of the text.
std::vector<std::string_view> epsSentences(std::string_view text);

// A copy of the last element of list in which pattern has a match (the whole element), or ""
// when no element has one.
//   regexLastMatchingElement({"a1", "b", "c2", "d"}, "\\d") == "c2"
std::string regexLastMatchingElement(const std::vector<std::string>& list,
                                     std::string_view pattern);

// Finds the sentences "years年...EPS...figures" of text, takes the last one that holds three
// per-share figures (else the last that holds two) and writes its figures into record.eps1
// to eps3, as written. Figures followed by 亿, 万, 倍, 价, X, x or % are amounts, multiples,
// prices or rates and are passed over. position receives the offset 4 bytes before the
// chosen sentence once one is chosen (it may be negative). Prints one line, and returns
// false, when sentences exist but none holds a group of figures.
//   "预计2017-2019年EPS为0.77/1.03/1.38元" -> 0.77, 1.03, 1.38, position 0
bool getEps(ReportRecord& record, const std::string& text, int& position);
