// First decoding step: the date, research house and comment from a note item's header,
// and the decision whether the item is a research note at all.
#pragma once

#include <string>

#include "decode/report_record.h"

// Reads the header 【date】【出处】source-text of a space-free note item into record.date,
// record.author and record.comment, in that order. Returns true when all three are written.
// Returns false with pced set to true when the item is not a research note (no header, or
// a web or newspaper source), and false with pced untouched when the source text holds no
// stock code in the expected place. pced is never cleared here.
//   "【2017-10-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:..." -> 2017-10-30, 甲乙证券
bool getAuthor(ReportRecord& record, const std::string& text, bool& pced);
