/*
 * A UTF-16 name sent through both functions comes back unchanged.
 */
#include "text/path_text.h"

#include "text/gbk_conversion.h"

std::string pathFromUtf16(std::u16string_view name) { return utf16ToUtf8(name); }

std::u16string pathToUtf16(std::string_view path) { return utf8ToUtf16(path); }
