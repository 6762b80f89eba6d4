/*
 * Takes a rejected item to its sheet row in two steps: rejectedItem keeps copies, the text
 * shortened, and rejectedCells turns them into cells in the column order of rejectedHeader.
 */
#include "export/rejected_items.h"

#include "export/workbook_cells.h"
#include "text/gbk_conversion.h"

RejectedItem rejectedItem(std::string_view code, std::string_view date, DecodeStep step,
                          std::string_view item) {
  return {std::string(code), std::string(date), step,
          std::string(gbkHead(item, kRejectedTextCharacters))};
}

std::vector<std::string> rejectedHeader() { return {"代码", "日期", "原因", "文本"}; }

std::string_view rejectionReason(DecodeStep step) {
  switch (step) {
    case DecodeStep::kGetAuthor:
      return "无法识别出处";
    case DecodeStep::kNotResearch:
      return "非研报";
    case DecodeStep::kGetEps:
      return "无法取得EPS";
    case DecodeStep::kGetYear:
      return "无法取得年份";
    // An accepted item has no reason and gets the empty text. Without a default, compilers can
    // warn about a step not handled here.
    case DecodeStep::kAccepted:
      break;
  }
  return "";
}

std::vector<Cell> rejectedCells(const RejectedItem& item) {
  return {textCell(item.code), item.date.empty() ? Cell() : dateOrTextCell(item.date),
          textCell(rejectionReason(item.step)), textCell(item.text)};
}
