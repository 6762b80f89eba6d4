/*
 * Splits each field value at its commas and holds all the pieces, across all fields, to the first
 * number found. One bad or differing piece makes the whole length unknown at once.
 */
#include "fetch/content_length.h"

#include <charconv>
#include <string_view>

#include "fetch/header_fields.h"

namespace {

// A run of one or more digits and nothing else, within 64 bits.
std::optional<uint64_t> digitsValue(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // After the digit check only a number past 64 bits can fail here, such as 18446744073709551616.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint64_t> readContentLength(const std::vector<std::string>& fieldValues) {
  std::optional<uint64_t> length;
  for (const std::string& fieldValue : fieldValues) {
    std::string_view rest = fieldValue;
    while (true) {
      const size_t comma = rest.find(',');
      const std::optional<uint64_t> value = digitsValue(trimFieldValue(rest.substr(0, comma)));
      // An empty piece fails too, so "189," gives none.
      if (!value || (length && *length != *value)) return std::nullopt;
      length = value;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return length;
}
