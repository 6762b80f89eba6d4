// Text files as a user's editor saves them: UTF-8 with or without a byte-order mark, UTF-16
// of either byte order with its mark (Notepad's "Unicode"), else GBK. The code list and the
// settings file are read so; page files stay bytes.
#pragma once

#include <string>
#include <string_view>

// The text as GBK: UTF-8 and UTF-16 converted, the mark dropped; anything else as it is. A
// byte left over at the end of UTF-16 reads as "?", as a character GBK lacks does.
//   savedTextAsGbk("\xEF\xBB\xBF" "600000") == "600000"
std::string savedTextAsGbk(std::string_view bytes);

// The text in the form of paths (path_text.h), so that a path written in it keeps every
// character: UTF-8 and UTF-16 as UTF-8 without the mark, GBK as pathFromGbk gives it. A byte
// left over at the end of UTF-16 reads as U+FFFD.
std::string savedTextAsPath(std::string_view bytes);
