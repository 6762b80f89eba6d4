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

// A path of this process's own, for the targets that store their input in a file: nothing
// is there until a target writes it, and the target removes it again after each input. It
// lies in memory where the system offers that, as a file is written for every input.
const std::string& scratchFilePath();
