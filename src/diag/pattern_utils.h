// Two pattern utilities of the diagnostic kit, built on regexMatchAll and regexFirstMatch
// and sharing their byte-wise matching and their lists of non-empty texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The last element of regexMatchAll(text, pattern) (with groups, the last non-empty group of
// the last match), or "" when there is none.
//   regexLastMatch("2017-2019年", "\\d{4}") == "2019"
std::string regexLastMatch(std::string_view text, std::string_view pattern);

// The first element of list, whole, in which pattern finds a non-empty match; "" when none
// does.
//   regexFirstMatchingElement({"评级", "EPS为0.5元"}, "\\d\\.\\d") == "EPS为0.5元"
std::string regexFirstMatchingElement(const std::vector<std::string>& list,
                                      std::string_view pattern);
