// The fields of a response's header as its lines arrive, kept as received, for the parts
// of the download that read a field themselves (Content-Length, Retry-After).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HttpField {
  std::string name;
  std::string value;  // everything after the colon, without the line end
};

// Adds one header line ("Name: value\r\n") to fields. A line that begins with a space or a
// tab continues the field before it (an old-style folded value); a line without a colon, and
// the empty line that ends the header, add nothing.
void addHeaderLine(std::vector<HttpField>& fields, std::string_view line);

// The value without the spaces and tabs that may stand around it.
std::string_view trimFieldValue(std::string_view value);

// The values of every field called name, in any mix of cases, in the order they came.
//   fieldValues(fields, "Content-Length")
std::vector<std::string> fieldValues(const std::vector<HttpField>& fields, std::string_view name);
