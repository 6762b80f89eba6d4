/*
 * Splits figures into digit strings, brings them to one scale, and then adds, orders and divides
 * them digit by digit, so a long figure cannot overflow and nothing is rounded before the last
 * step. summarizeFigures sums and sorts such values and divides once for each result; figureChange
 * and relativeChange take the same parts to a difference and a ratio. The standard deviation alone
 * is computed in doubles. Text that plainDecimal refuses counts as zero in the exact results, so
 * figures have to be checked before they get here.
 */
#include "export/decimal_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "export/field_values.h"

namespace {

constexpr size_t kDecimals = 4;

// A figure that plainDecimal accepts, taken apart.
PlainDecimal partsOf(std::string_view figure) {
  // The parts are views into the caller's text, which has to outlive them.
  return plainDecimal(figure).value_or(PlainDecimal{});
}

// A figure as a whole number of units of 10^-scale: ±digits, the digits without leading
// zeros, none at all for zero (which is never negative). Sums and halves stay exact.
struct Scaled {
  bool negative = false;
  std::string digits;
};

void dropLeadingZeros(std::string* digits) {
  const size_t first = digits->find_first_not_of('0');
  digits->erase(0, first == std::string::npos ? digits->size() : first);
}

// scale has to be at least the length of the fraction, or the count of zeros to append wraps
// round. "-0.16" at scale 3 goes from "016" to "0160" and ends as "160", negative.
Scaled scaled(const PlainDecimal& parts, size_t scale) {
  Scaled value;
  value.digits.reserve(parts.whole.size() + scale);
  value.digits.append(parts.whole).append(parts.fraction);
  value.digits.append(scale - parts.fraction.size(), '0');
  dropLeadingZeros(&value.digits);
  value.negative = parts.negative && !value.digits.empty();
  return value;
}

// Neither side may have leading zeros: the longer string is then the larger number, and strings of
// one length compare as text. So "99" is below "100".
int compareMagnitudes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
  // The extra place takes the last carry: "95" and "7" fill "102", while "5" and "2" fill "07",
  // which loses its zero below.
  std::string sum(std::max(a.size(), b.size()) + 1, '0');
  int carry = 0;
  for (size_t i = 0; i < sum.size(); ++i) {
    const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    const int digit = x + y + carry;
    sum[sum.size() - 1 - i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  dropLeadingZeros(&sum);
  return sum;
}

// larger - smaller, where larger is not the smaller magnitude.
std::string subtractMagnitudes(const std::string& larger, const std::string& smaller) {
  std::string difference = larger;
  int borrow = 0;
  for (size_t i = 0; i < difference.size(); ++i) {
    const int y = i < smaller.size() ? smaller[smaller.size() - 1 - i] - '0' : 0;
    char& digit = difference[difference.size() - 1 - i];
    int value = digit - '0' - y - borrow;
    // A borrow can run through several places: "100" less "1" gives 9, 9 and 0 from the right, so
    // "099", then "99".
    borrow = value < 0;
    if (borrow) value += 10;
    digit = static_cast<char>('0' + value);
  }
  dropLeadingZeros(&difference);
  return difference;
}

Scaled add(const Scaled& a, const Scaled& b) {
  if (a.negative == b.negative) return {a.negative, addMagnitudes(a.digits, b.digits)};
  const int order = compareMagnitudes(a.digits, b.digits);
  // Equal magnitudes of opposite sign leave here as plain zero, so the result never takes a sign
  // without digits. Otherwise the larger magnitude gives the sign: 200 and -160 make 40.
  if (order == 0) return {};
  const Scaled& larger = order > 0 ? a : b;
  const Scaled& smaller = order > 0 ? b : a;
  return {larger.negative, subtractMagnitudes(larger.digits, smaller.digits)};
}

bool isLess(const Scaled& a, const Scaled& b) {
  if (a.negative != b.negative) return a.negative;
  const int order = compareMagnitudes(a.digits, b.digits);
  // Among negative values the larger magnitude is the lesser value, so -3 sorts before -2. Equal
  // values are not less either way, as std::sort requires.
  return a.negative ? order > 0 : order < 0;
}

// value / divisor (a count of figures, far below 2^59) at 4 decimals, a tie away from zero.
std::string dividedAndRounded(const Scaled& value, size_t scale, uint64_t divisor) {
  std::string magnitude = value.digits;
  // Padding makes the quotient count in units of the fourth decimal at least: "65" at scale 2
  // becomes "6500". Zero stays without digits.
  if (!magnitude.empty() && scale < kDecimals) magnitude.append(kDecimals - scale, '0');
  scale = std::max(scale, kDecimals);

  std::string quotient;
  quotient.reserve(magnitude.size());
  uint64_t remainder = 0;
  for (const char digit : magnitude) {
    // The remainder is below the divisor before each step, so each quotient digit is at most 9
    // and, within the divisor's bound, the product by ten fits 64 bits.
    remainder = remainder * 10 + static_cast<uint64_t>(digit - '0');
    quotient.push_back(static_cast<char>('0' + remainder / divisor));
    remainder %= divisor;
  }
  dropLeadingZeros(&quotient);

  // The digits below the fourth decimal go; what they and the remainder make is at least
  // half a unit of the fourth decimal exactly when the first of them is 5 or more.
  const size_t dropped = scale - kDecimals;
  bool up = false;
  if (dropped == 0) {
    // With no digits to drop, the remainder alone decides. The mean of 0.0001 and 0.0002 is 3 / 2:
    // quotient 1, remainder 1, and 2 * 1 reaches 2, so it becomes 0.0002.
    up = 2 * remainder >= divisor;
  } else {
    // A quotient shorter than the dropped part has a zero as its first dropped digit and rounds
    // down. At scale 6, "50" loses both digits and rounds up to "1", that is 0.0001, while "7"
    // ends as zero.
    up = quotient.size() >= dropped && quotient[quotient.size() - dropped] >= '5';
    quotient.erase(quotient.size() - std::min(dropped, quotient.size()));
  }
  if (up) quotient = addMagnitudes(quotient, "1");

  // Zero is returned before the sign is looked at, so a small negative value that rounds away does
  // not become "-0.0000".
  if (quotient.empty()) return "0.0000";
  // At least five digits are needed for one to stand before the point: "1235" becomes "01235",
  // then "0.1235".
  if (quotient.size() <= kDecimals) quotient.insert(0, kDecimals + 1 - quotient.size(), '0');
  quotient.insert(quotient.size() - kDecimals, 1, '.');
  if (value.negative) quotient.insert(0, 1, '-');
  return quotient;
}

// The digits of a magnitude with `decimals` of them after a point: "900" and 3 give "0.900".
std::string withPoint(std::string digits, size_t decimals, bool negative) {
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - decimals, 1, '.');
  // The sign depends on the digits left after rounding: -0.0001 relative to 1 at 3 decimals has
  // none but zeros, and gives "0.000".
  if (negative && digits.find_first_not_of("0.") != std::string::npos) digits.insert(0, 1, '-');
  return digits;
}

// dividend / divisor of two magnitudes (divisor not zero), rounded to a whole number, a tie
// up: schoolbook long division, each quotient digit found by subtracting.
std::string dividedRounded(const std::string& dividend, const std::string& divisor) {
  std::string quotient;
  std::string remainder;
  for (const char digit : dividend) {
    remainder.push_back(digit);
    // compareMagnitudes goes by length, so a zero brought down onto an empty remainder has to go
    // before the comparison.
    dropLeadingZeros(&remainder);
    char count = '0';
    // A zero divisor would never end this loop. The remainder was below the divisor before the new
    // digit came down, so at most nine subtractions follow. For "27000" by "30" the counts are 0,
    // 0, 9, 0, 0, hence "900".
    while (compareMagnitudes(remainder, divisor) >= 0) {
      remainder = subtractMagnitudes(remainder, divisor);
      ++count;
    }
    quotient.push_back(count);
  }
  dropLeadingZeros(&quotient);
  if (compareMagnitudes(addMagnitudes(remainder, remainder), divisor) >= 0) {
    quotient = addMagnitudes(quotient, "1");
  }
  return quotient;
}

double roundedToDecimals(double value) {
  // The largest double written in full is 309 digits long.
  char buffer[400];
  // Rounding goes through text because multiplying by 10000 could overflow a large value. If the
  // conversion fails, the value is returned unrounded.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::fixed, static_cast<int>(kDecimals));
  double rounded = value;
  if (error == std::errc()) std::from_chars(buffer, end, rounded);
  return rounded;
}

// In doubles, scaled by a power of two near the largest magnitude, so that neither the
// squares nor the sums overflow.
std::optional<double> sampleStandardDeviation(const std::vector<std::string_view>& figures) {
  if (figures.size() < 2) return std::nullopt;
  std::vector<double> values;
  values.reserve(figures.size());
  double largest = 0;
  for (const std::string_view figure : figures) {
    const double value = plainDecimalAsDouble(figure);
    if (!std::isfinite(value)) return std::nullopt;
    values.push_back(value);
    largest = std::max(largest, std::fabs(value));
  }
  // Zero has no usable exponent, and figures that are all zero do not deviate.
  if (largest == 0) return 0.0;
  // Scaling brings the largest magnitude into 1 to 2. For 0.5 and 0.8 the exponent is -1, the
  // values become 1.0 and 1.6, their mean 1.3 and the squares sum to 0.18; the root, about 0.4243,
  // scales back to 0.2121.
  const int exponent = std::ilogb(largest);
  const double count = static_cast<double>(values.size());
  double mean = 0;
  for (double& value : values) {
    value = std::scalbn(value, -exponent);
    mean += value / count;
  }
  double squares = 0;
  for (const double value : values) squares += (value - mean) * (value - mean);
  const double deviation = std::scalbn(std::sqrt(squares / (count - 1)), exponent);
  // Finite figures can still deviate by more than a double holds, such as two near the largest
  // double with opposite signs.
  if (!std::isfinite(deviation)) return std::nullopt;
  return roundedToDecimals(deviation);
}

}  // namespace

double plainDecimalAsDouble(std::string_view figure) {
  double value = 0;
  const auto [end, error] = std::from_chars(figure.data(), figure.data() + figure.size(), value);
  // Out of range covers both too large and too small, and from_chars leaves value untouched, so
  // the digits decide: a nonzero digit before the point means too large.
  if (error != std::errc::result_out_of_range) return value;
  const PlainDecimal parts = partsOf(figure);
  const bool huge = parts.whole.find_first_not_of('0') != std::string_view::npos;
  const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
  return parts.negative ? -magnitude : magnitude;
}

FigureSummary summarizeFigures(const std::vector<std::string_view>& figures) {
  std::vector<PlainDecimal> parts;
  parts.reserve(figures.size());
  // The longest fraction has to be known before any figure is scaled: "0.5" beside "0.25" becomes
  // "50", not "5".
  size_t scale = 0;
  for (const std::string_view figure : figures) {
    parts.push_back(partsOf(figure));
    scale = std::max(scale, parts.back().fraction.size());
  }
  std::vector<Scaled> values;
  values.reserve(parts.size());
  Scaled sum;
  for (const PlainDecimal& figure : parts) {
    values.push_back(scaled(figure, scale));
    sum = add(sum, values.back());
  }
  std::sort(values.begin(), values.end(), isLess);

  const size_t middle = values.size() / 2;
  FigureSummary summary;
  summary.mean = dividedAndRounded(sum, scale, values.size());
  // For an even count the two middle values are added exactly and divided once, so the median is
  // rounded only once. 0.5 and 0.8 add up to "13" at scale 1, padded to "13000", and half of that
  // is "6500".
  summary.median = values.size() % 2 == 1
                       ? dividedAndRounded(values[middle], scale, 1)
                       : dividedAndRounded(add(values[middle - 1], values[middle]), scale, 2);
  summary.min = dividedAndRounded(values.front(), scale, 1);
  summary.max = dividedAndRounded(values.back(), scale, 1);
  summary.stddev = sampleStandardDeviation(figures);
  return summary;
}

std::string figureChange(std::string_view earlier, std::string_view later) {
  const PlainDecimal before = partsOf(earlier);
  const PlainDecimal after = partsOf(later);
  const size_t scale = std::max(before.fraction.size(), after.fraction.size());
  // The difference is later plus the negated earlier figure. From "-0.16" to "0.2" that is 16 + 20
  // = 36 at scale 2, written "0.36".
  Scaled negated = scaled(before, scale);
  negated.negative = !negated.negative && !negated.digits.empty();
  const Scaled change = add(scaled(after, scale), negated);
  return withPoint(change.digits, scale, change.negative);
}

std::optional<std::string> relativeChange(std::string_view change, std::string_view base,
                                          int decimals) {
  const PlainDecimal numerator = partsOf(change);
  const PlainDecimal denominator = partsOf(base);
  // At a common scale the powers of ten cancel, so the ratio of the digit strings is the ratio of
  // the figures.
  const size_t scale = std::max(numerator.fraction.size(), denominator.fraction.size());
  const Scaled divisor = scaled(denominator, scale);
  if (divisor.digits.empty()) return std::nullopt;
  const auto places = static_cast<size_t>(std::max(decimals, 0));
  Scaled dividend = scaled(numerator, scale);
  // Each zero appended gives one decimal of the quotient: 0.36 by -0.16 at 3 decimals is "36000"
  // by "16", so "2250" and "2.250". The divisor's sign is not used, which makes the change
  // relative to the base's size.
  if (!dividend.digits.empty()) dividend.digits.append(places, '0');
  return withPoint(dividedRounded(dividend.digits, divisor.digits), places, dividend.negative);
}
