// The list of stock codes, as the user's editor saved it: plain GBK text, UTF-8 with a
// byte-order mark, or UTF-16 of either byte order with its mark (Notepad's "Unicode").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/pause.h"

// The list's bytes as GBK text: a UTF-8 or UTF-16 text with its mark is converted (the mark
// dropped), anything else is taken as it is. A byte left over at the end of UTF-16 reads
// as "?", as a character GBK lacks does.
std::string codeListAsGbk(std::string_view bytes);

// The codes of the list, one per non-empty line, trimmed of spaces, as readTextLines gives
// the lines of any text file; a list that cannot be opened is reported the same way.
std::vector<std::string> readCodeList(const std::string& path, KeyWait keyWait = KeyWait::kWait);
