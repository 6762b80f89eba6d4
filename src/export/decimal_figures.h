// EPS figures as the notes write them, plain decimals such as "0.65", "-0.16" or "12", and
// what a consensus makes of several of them, or a revision of two. Means, medians, changes
// and relative changes are exact decimal arithmetic on the written digits, of any length,
// rounded (where they are) the way a spreadsheet's ROUND rounds, so that anyone recomputing
// them from the records file gets the same digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The nearest double of a plain decimal (field_values.h); one beyond the range of doubles gives
// an infinity, one too small to tell from zero gives zero.
double plainDecimalAsDouble(std::string_view figure);

struct FigureSummary {
  // Each with exactly 4 decimals, a tie rounded away from zero: "0.6500", "-0.1235".
  std::string mean;
  std::string median;  // the middle figure, or the mean of the two middle ones
  std::string min;
  std::string max;
  // The sample standard deviation (divided by n - 1) rounded to 4 decimals, in doubles:
  // none for a single figure, or when a figure lies beyond the range of doubles.
  std::optional<double> stddev;
};

// The summary of at least one plain decimal figure (field_values.h).
//   summarizeFigures({"0.5", "0.8"}) gives mean and median "0.6500", min "0.5000",
//   max "0.8000" and stddev 0.2121
FigureSummary summarizeFigures(const std::vector<std::string_view>& figures);

// later - earlier of two plain decimal figures, exactly, with as many decimals as the longer
// fraction of the two; zero is never negative.
//   figureChange("0.30", "0.03") == "-0.27";  figureChange("-0.16", "0.2") == "0.36"
//   figureChange("1.00", "1.00") == "0.00"
std::string figureChange(std::string_view earlier, std::string_view later);

// change / |base| for two plain decimals, rounded to `decimals` decimals, a tie away from
// zero; nothing when base is zero.
//   relativeChange("-0.27", "0.30", 3) == "-0.900";  relativeChange("0.36", "-0.16", 3)
//   == "2.250";  relativeChange("0.5", "0", 3) == std::nullopt
std::optional<std::string> relativeChange(std::string_view change, std::string_view base,
                                          int decimals);
