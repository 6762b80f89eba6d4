/*
 * Estimates widths without any font, adding up characters for text and measuring the formatted
 * digits for numbers.
 */
#include "export/column_widths.h"

#include <charconv>

namespace {

// In tenths of a digit.
constexpr int kNarrowTenths = 10;
constexpr int kWideTenths = 21;

// A number as the format "0.00" shows it, in characters.
int fixedWidth(double value, int decimals) {
  // Room for the largest double, which has 309 digits before the point.
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? static_cast<int>(end - buffer) : static_cast<int>(sizeof buffer);
}

}  // namespace

int textWidth(std::string_view utf8) {
  int tenths = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes add nothing, so each character counts once, at its first byte.
    if ((byte & 0xC0) != 0x80) tenths += byte < 0x80 ? kNarrowTenths : kWideTenths;
  }
  // Rounds up: 84 tenths give 9.
  return (tenths + 9) / 10;
}

int numberWidth(double value, int decimals) { return fixedWidth(value, decimals); }

int percentWidth(double ratio, int decimals) { return fixedWidth(ratio * 100, decimals) + 1; }
