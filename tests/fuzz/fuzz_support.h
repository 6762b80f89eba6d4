// What every fuzz target shares: the check, before the first input, that this build's
// literals hold the GBK bytes the sources stand for, and the stop on a wrong answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One side of a comparison, for the report of a difference.
struct Outcome {
  std::string_view label;
  std::string text;
};

// Reports what differs, the input and both outcomes on standard error (bytes outside
// printable ASCII as \xNN), then aborts, so that libFuzzer keeps the input as a finding.
[[noreturn]] void stopOnDifference(std::string_view what, std::string_view input,
                                   const Outcome& first, const Outcome& second);

// A list shown as one text: its elements in brackets, one after the other.
std::string showList(const std::vector<std::string>& list);
