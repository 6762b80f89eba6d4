#include "diag/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSignificantDigits = 15;

}  // namespace

std::string intToText(int32_t value) { return std::to_string(value); }

std::string doubleToText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // General format drops the fraction's trailing zeros together with a point left bare;
  // the point is put back, before the exponent when there is one.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, kSignificantDigits);
  std::string text(buffer, result.ptr);
  if (text.find('.') == std::string::npos) {
    const size_t exponent = text.find('e');
    text.insert(exponent == std::string::npos ? text.size() : exponent, 1, '.');
  }
  return text;
}

double toDouble(std::string_view text) {
  const std::string terminated(text);
  return std::strtod(terminated.c_str(), nullptr);
}
