// Rows of comma-separated values as RFC 4180 writes them, over bytes of any kind: a field that
// would break the row is quoted, everything else is written as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using CsvRow = std::vector<std::string>;

// The field as it stands in a row: unchanged, unless it holds a comma, a double quote, CR or
// LF; then it is put in double quotes and each double quote inside is doubled.
//   csvField("0.5") == "0.5"
//   csvField("a,\"b\"") == "\"a,\"\"b\"\"\""
std::string csvField(std::string_view field);

// The fields, each through csvField, joined by commas and ended by CR LF.
//   csvRow({"600000", "a,b", ""}) == "600000,\"a,b\",\r\n"
std::string csvRow(const CsvRow& fields);
