// General list utilities of the diagnostic kit: joining, appending, splitting texts at a
// separator and taking a named section out of a list of lines. Lengths are in bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The elements with separator between neighbours; "" for an empty list.
//   joinTexts({"a", "b", "c"}, ", ") == "a, b, c"
std::string joinTexts(const std::vector<std::string>& list, std::string_view separator);

// A new list: the elements of first followed by those of second.
std::vector<std::string> appendList(const std::vector<std::string>& first,
                                    const std::vector<std::string>& second);

// The fields of text that end at a separator, in order; each search goes on just after the
// separator found. The bytes after the last separator are not a field, so a text without a
// separator (or an empty separator) gives an empty list.
//   splitText("a,b,c", ",") == {"a", "b"}, splitText("a::b::", "::") == {"a", "b"}
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

// The first count fields of splitText in a list of exactly count texts; the slots after the
// last field stay empty.
//   splitToArray("a,b,", ",", 3) == {"a", "b", ""}
std::vector<std::string> splitToArray(std::string_view text, std::string_view separator,
                                      size_t count);

// The lines between the line "[name]" and the line "[/name]", neither included; lines before
// the first start line are skipped, and without an end line the section runs to the last
// line. Lines are compared whole.
//   extractSection({"x", "[a]", "1", "[/a]", "2"}, "a") == {"1"}
std::vector<std::string> extractSection(const std::vector<std::string>& lines,
                                        std::string_view name);
