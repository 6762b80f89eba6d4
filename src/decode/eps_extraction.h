// Third decoding step: the EPS figures of a normalised note text, and the position of the
// forecast years that the year step reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "decode/report_record.h"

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
