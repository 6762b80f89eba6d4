// How wide a sheet's cells show, in widths of a digit of the sheet's font (the unit of a
// column's width), so that a column can be made wide enough for every cell in it: text by its
// characters, a number as its format shows it, a date as yyyy-mm-dd.
#pragma once

#include <string_view>

// A column is as wide as its widest cell and this much more, so that no cell touches the
// next; a header cell leaves room for the filter button beside it too.
inline constexpr int kCellMargin = 2;
inline constexpr int kHeaderMargin = 4;
inline constexpr int kMaxColumnWidth = 100;
// A text cell stands this far from its left border (one indent), so that a number or a date
// before it, which stands at its right border, does not run into it.
inline constexpr int kTextIndent = 1;
inline constexpr int kDateWidth = 10;  // yyyy-mm-dd

// UTF-8 text: an ASCII character one digit wide, any other 2.1 (a Chinese character is an em
// of the font, a little over two digits), the sum rounded up.
//   textWidth("600000") == 6;  textWidth("甲乙证券") == 9
int textWidth(std::string_view utf8);

// A number shown with that many decimals: numberWidth(-0.27, 4) == 7 ("-0.2700").
int numberWidth(double value, int decimals);

// A ratio shown as a percentage with that many decimals: percentWidth(-0.9, 1) == 6
// ("-90.0%").
int percentWidth(double ratio, int decimals);
