// Numbers as the diagnostic dumps show them, and the text-to-number reading that goes with
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The decimal text of value, as "%d" writes it.
//   intToText(-42) == "-42"
std::string intToText(int32_t value);

// The value with 15 significant digits: zeros at the end of the fraction are dropped but the
// point stays; very large and very small values take an exponent. Infinities and NaN are
// written "inf", "-inf" and "nan".
//   doubleToText(2.0) == "2.", doubleToText(0.1) == "0.1", doubleToText(1e20) == "1.e+20"
std::string doubleToText(double value);

// The leading decimal number of text, as atof reads it (leading white space, a sign, digits,
// a fraction, an exponent); 0 when the text does not begin with a number.
//   toDouble(" 0.5元") == 0.5, toDouble("元") == 0
double toDouble(std::string_view text);
