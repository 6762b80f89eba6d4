// A strict reader of RFC 4180 text, to read back what the program writes: rows ended by
// CR LF (the last one too), fields separated by commas, a field in double quotes may hold
// commas, CR, LF and doubled quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rows of text, or false when text is not such: a quote inside an unquoted field, a
// quote not followed by a comma or CR LF, a CR or LF outside quotes other than a row's end,
// an unterminated quote, or bytes after the last CR LF.
//   readCsv("a,\"b,\"\"c\"\"\"\r\n", &rows) gives {{"a", "b,\"c\""}}
bool readCsv(std::string_view text, std::vector<std::vector<std::string>>* rows);
