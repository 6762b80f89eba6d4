// Any bytes as the Content-Length field values of a response, one value a line, and as its
// header lines. The strict reading gives what a plain reading of the values gives: every
// comma-separated piece, without the spaces and tabs around it, is one or more digits, all
// pieces are the same number within 64 bits, and there is at least one.
#include "fetch/content_length.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/header_fields.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (true) {
    const size_t end = bytes.find('\n', from);
    lines.emplace_back(bytes.substr(from, end - from));
    if (end == std::string_view::npos) return lines;
    from = end + 1;
  }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The number a piece stands for, or none when it is not digits or does not fit 64 bits.
std::optional<uint64_t> plainNumber(std::string_view piece) {
  while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && isBlank(piece.back())) piece.remove_suffix(1);
  if (piece.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<uint64_t> plainLength(const std::vector<std::string>& values) {
  std::vector<uint64_t> numbers;
  for (const std::string& value : values) {
    size_t from = 0;
    while (true) {
      const size_t comma = value.find(',', from);
      const std::optional<uint64_t> number =
          plainNumber(std::string_view(value).substr(from, comma - from));
      if (!number) return std::nullopt;
      numbers.push_back(*number);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  for (const uint64_t number : numbers) {
    if (number != numbers.front()) return std::nullopt;
  }
  if (numbers.empty()) return std::nullopt;
  return numbers.front();
}

std::string shownLength(const std::optional<uint64_t>& length) {
  return length ? std::to_string(*length) : "unknown";
}

void compareWithPlainReading(std::string_view bytes, const std::vector<std::string>& values) {
  const std::optional<uint64_t> read = readContentLength(values);
  const std::optional<uint64_t> plain = plainLength(values);
  if (read != plain) {
    stopOnDifference("the Content-Length of field values " + showList(values), bytes,
                     {"strict reading", shownLength(read)}, {"plain reading", shownLength(plain)});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = linesOf(bytes);
  compareWithPlainReading(bytes, lines);

  std::vector<HttpField> fields;
  for (const std::string& line : lines) addHeaderLine(fields, line);
  compareWithPlainReading(bytes, fieldValues(fields, "Content-Length"));
  return 0;
}
