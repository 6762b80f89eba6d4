// The sheet of the note items that the decoder rejected, for a reader who wants to know why a
// note is missing from the records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "decode/decode_outcome.h"
#include "export/workbook.h"

// A rejected item of the run.
struct RejectedItem {
  std::string code;  // GBK, as listed
  std::string date;  // the note's date where the decoder found one, GBK; else empty
  DecodeStep step = DecodeStep::kNotResearch;
  std::string text;  // the item's first kRejectedTextCharacters characters, GBK
};

// How much of an item the sheet shows.
inline constexpr size_t kRejectedTextCharacters = 200;

// The item as the sheet keeps it: its step and the date that the decoder found (empty when it
// found none), and its text's first characters.
RejectedItem rejectedItem(std::string_view code, std::string_view date, DecodeStep step,
                          std::string_view item);

// 代码, 日期, 原因, 文本.
std::vector<std::string> rejectedHeader();

// Why the step rejects an item, in the reader's words: 无法识别出处 (getAuthor), 非研报
// (not a research note), 无法取得EPS (getEps), 无法取得年份 (getYear).
std::string_view rejectionReason(DecodeStep step);

// The item's cells: the code text, the date a date where it is a calendar date (else the text,
// or an empty cell), the reason and the text.
std::vector<Cell> rejectedCells(const RejectedItem& item);
