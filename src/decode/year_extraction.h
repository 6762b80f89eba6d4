// Last decoding step: the first forecast year, read from the text where the EPS step found
// its sentence.
#pragma once

#include <string>
#include <string_view>

#include "decode/report_record.h"

// A year as the window holds it: 2 to 4 digits.
inline constexpr std::string_view kYearPattern = "\\d{2,4}";

// Takes the first two runs of 2 to 4 digits in the 16 bytes of text from position (a
// two-digit run gets "20" in front) as the first and last forecast year. When the first is
// from one year before to two years after the year of record.date (after 2015 and before 2030
// when the date does not begin with four digits), and the second is later, writes the first
// into record.year and returns true. A negative position reads from the start of the text.
//   getYear(record, "对应17-19年EPS为0.77/1.03/1.38元", 0) -> year 2017, true
bool getYear(ReportRecord& record, const std::string& text, int position);
