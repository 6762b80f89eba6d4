// The body length that a response announces in its Content-Length fields, read strictly: a
// value is one or more decimal digits, with spaces and tabs around it. A field may repeat the
// value as a comma list ("189, 189"), and the field may come several times, as long as every
// value is the same number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The values of every Content-Length field of a response, in order (none: no field), give
// its length, or none when the length is unknown: a value that is not all digits ("12abc",
// "+189", "1.5", "1 89", ""), values that differ ("189, 999"), or a number past 64 bits.
//   readContentLength({"189"}) == 189, readContentLength({"189, 189", " 189\t"}) == 189
//   readContentLength({"189", "999"}) == std::nullopt
std::optional<uint64_t> readContentLength(const std::vector<std::string>& fieldValues);
