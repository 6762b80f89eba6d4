// The list of stock codes, as the user's editor saved it: plain GBK text, UTF-8 with or
// without a byte-order mark, or UTF-16 of either byte order with its mark (saved_text.h).
// Lines as users paste them from elsewhere count as their code: "SH600000", "600000.SH",
// "６０００００" or "600000 浦发银行" all read as 600000.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/pause.h"

// The plain five- or six-digit code that a line of the list stands for, or none: full-width
// digits and letters read as ASCII; the text after a blank, a tab, ",", "，" or "、" (a stock
// name) goes; then an exchange mark SH, SZ or BJ, in any case and with or without ".", before
// or after the digits goes too.
//   plainStockCode("sz.000002") == "000002", plainStockCode("600000\t浦发银行") == "600000"
std::optional<std::string> plainStockCode(std::string_view line);

// A line of the list that does not stand for a code, and is used as it is written.
struct UnlikeCodeLine {
  int lineNumber;    // from 1, counting every line of the file
  std::string text;  // the line trimmed of spaces, GBK
};

// The codes of the list, one per non-empty line trimmed of spaces, each as plainStockCode
// gives it or, when it gives none, as the line is written (that line is then added to
// *unlike when it is given). A list that cannot be opened is reported as readTextLines
// reports any text file, with the advice after the message when there is one, and waits for
// a key as keyWait says.
std::vector<std::string> readCodeList(const std::string& path, std::string_view advice = {},
                                      KeyWait keyWait = KeyWait::kWait,
                                      std::vector<UnlikeCodeLine>* unlike = nullptr);
