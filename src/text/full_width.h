// Text as a Chinese keyboard types it: the full-width forms of ASCII (U+FF01 to U+FF5E, as
// in "６０００００" or "127.0.0.1：8080") and the ideographic space U+3000 stand for the ASCII
// characters themselves. In GBK they are the pairs A3 A1 to A3 FE (but for A3 A4 and A3 FE,
// which are ￥ and ￣), A1 E7 (＄), A1 AB (～) and A1 A1 (the ideographic space).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The GBK text with each full-width form and ideographic space as its ASCII character; every
// other byte stays.
//   asciiFromFullWidthGbk("\xA3\xB6\xA3\xB0") == "60"
std::string asciiFromFullWidthGbk(std::string_view gbk);

// The same over a text that may be UTF-8 or GBK, such as a setting (text/path_text.h: UTF-8
// on Windows, the bytes given on Linux): read as UTF-8 when it is well-formed UTF-8, else as
// GBK.
//   asciiFromFullWidth("127.0.0.1\xEF\xBC\x9A" "8080") == "127.0.0.1:8080"
std::string asciiFromFullWidth(std::string_view text);

// The text without the spaces, tabs and ideographic spaces at its two ends, read as
// asciiFromFullWidth reads it.
std::string_view trimWideBlanks(std::string_view text);

// Where the first character that stands for ascii starts (itself or its full-width form,
// read as asciiFromFullWidth reads the text) and how many bytes it takes.
struct FoundCharacter {
  size_t at;
  size_t size;
};
std::optional<FoundCharacter> findWideOrNarrow(std::string_view text, char ascii);
