// What became of a note item in the decoder, told from the text decodeGEXX gave for it, and
// the version of the decoder's rules.
#pragma once

#include <string_view>

// The version of the rules that decode a note: the rewrite table, the patterns of the steps
// and their bounds. Raised with every change of any of them, so that what a run stored says
// which rules read it and a later version can read the stored items again.
//   1: the rules of epsharvest 1.0.0.
//   2: the lost decimal point only for a lost 0; decimals are not years; the rows of single
//      figures, lists and 人民币 read whole and signed figures; eps in any case; asides in
//      full-width parentheses; houses of up to 20 bytes, and their marks of web and newspaper
//      sources; the EPS sentence not begun inside a figure; the first year's lower bound from
//      the note's year.
inline constexpr int kDecodingRulesVersion = 2;

enum class DecodeStep { kAccepted, kGetAuthor, kNotResearch, kGetEps, kGetYear };

// The step of decodeGEXX's result: kAccepted for the results it accepts (shorter than two
// bytes), else the step whose message it is.
DecodeStep decodeStepOf(std::string_view result);

// The step as the history names it: "accepted", "getAuthor", "not_research", "getEps",
// "getYear".
std::string_view decodeStepName(DecodeStep step);
