// The list of stock codes, as the user's editor saved it: plain GBK text, UTF-8 with or
// without a byte-order mark, or UTF-16 of either byte order with its mark (saved_text.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/pause.h"

// The codes of the list, one per non-empty line, trimmed of spaces, as readTextLines gives
// the lines of any text file; a list that cannot be opened is reported the same way, with
// the advice after the message when there is one, and waits for a key as keyWait says.
std::vector<std::string> readCodeList(const std::string& path, std::string_view advice = {},
                                      KeyWait keyWait = KeyWait::kWait);
