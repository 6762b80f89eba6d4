// First decoding step: the date, research house and comment from a note item's header,
// and the decision whether the item is a research note at all.
#pragma once

#include <string>
#include <string_view>

#include "decode/report_record.h"

// Group 1 the date, group 2 up to 100 bytes of the source text after 【出处】.
inline constexpr std::string_view kHeaderPattern = "【(\\d+\\-\\d+\\-\\d+)】【出处】(\\S{20,100})";
// Group 1 the house's name, up to 20 bytes (ten characters), then the stock's 8-byte
// short name, group 2 the bracketed code, group 3 the 52 bytes of the title after it.
inline constexpr std::string_view kSourcePattern = "(\\S{0,20}?)\\S{8}(\\(\\d+\\))(\\S{52})";
inline constexpr std::string_view kCommentPattern = "点评:\\S{0,26}";

// Reads the header 【date】【出处】source-text of a space-free note item into record.date,
// record.author and record.comment, in that order. Returns true when all three are written.
// Returns false with pced set to true when the item is not a research note (no header, or
// a web or newspaper source: 网 or 报 in the first 12 bytes of the source text or in the
// house's name), and false with pced untouched when the source text holds no stock code in
// the expected place. pced is never cleared here.
//   "【2017-10-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:..." -> 2017-10-30, 甲乙证券
bool getAuthor(ReportRecord& record, const std::string& text, bool& pced);
