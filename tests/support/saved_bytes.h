// The bytes of texts as editors save them, for tests of the files users write: UTF-8 from
// u8 literals (which the compiler leaves UTF-8 whatever the literals' GBK), UTF-16 of either
// byte order with or without its mark.
#pragma once

#include <string>
#include <string_view>

inline std::string utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// The UTF-16 bytes of text, without a byte-order mark.
inline std::string utf16Units(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// The UTF-16 bytes of text after their byte-order mark, as Notepad saves them.
inline std::string utf16(std::u16string_view text, bool bigEndian) {
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + utf16Units(text, bigEndian);
}
