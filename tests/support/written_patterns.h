// Two patterns of the decoder in the form they were first written. The decoder runs forms
// that take the same matches without going quadratic on long texts; the tests and the fuzzer
// compare the two.
#pragma once

#include <cstddef>
#include <string_view>

// Normalisation row 30 as first written, with a lazy run of bytes up to the revised clause.
inline constexpr std::string_view kLazyRevisedForecastPattern =
    R"((?<![.,])\b(\d{2,4}-\d{2,4}年EPS)\S*?(调\S{10,40}\d\.\d+元))";
// Where that row stands in epsRewriteRows().
inline constexpr size_t kRevisedForecastRow = 29;

// The EPS sentence pattern in the plain form it stands for.
inline constexpr std::string_view kPlainSentencePattern =
    "(?<![\\d.])\\d{2,4}(?!\\.?\\d)\\S{1,6}\\d{2,4}年\\S{0,180}EPS\\S{0,40}\\d+\\.\\d+";
