// Small byte-string helpers shared by every subsystem. They work on bytes, not characters:
// a GBK character is two bytes to every length, position and search here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The leading decimal number of the text, as atoi reads it: leading white space, an
// optional sign, digits up to the first other byte; 0 without digits. Clamped to int32.
//   toInt("  42ab") == 42, toInt("2017年") == 2017
int32_t toInt(std::string_view text);

// True when any single byte of set occurs anywhere in text.
bool containsAnyChar(std::string_view text, std::string_view set);

// True when any two-byte piece of set (bytes 0-1, 2-3, ...) occurs anywhere in text, also
// across the boundary of two characters; an odd last byte is searched alone.
bool containsAnyHanzi(std::string_view text, std::string_view set);

// Shortens a long text for a message: texts under 70 bytes stay whole; otherwise the head,
// " ...... " and the tail. Preset 1 keeps 46 + 20 bytes, preset 2 keeps 106 + 26 bytes;
// other presets give the text unchanged. Cuts are at byte positions.
std::string abbreviateText(std::string_view text, int preset);

// The text without any space byte (0x20); tabs, line breaks and other bytes stay.
std::string removeSpaces(std::string_view text);

// Trims space bytes (0x20) at both ends of text, in place, and returns it.
std::string& trimSpaces(std::string& text);

// The position of the first occurrence of piece in text at or after from, or npos: what
// text.find(piece, from) gives, found by testing 16 places at a time for the piece's first
// and last bytes, which GBK text shares with the piece far less often than its first byte.
//   findText("预计2017年EPS为0.5元", "年EPS") == 8
size_t findText(std::string_view text, std::string_view piece, size_t from = 0);

// The text without the spaces and tabs at its two ends.
//   trimBlanks("\t quotes.example \t") == "quotes.example"
std::string_view trimBlanks(std::string_view text);

// Replaces the leftmost occurrence of find, again and again, until none is left, so an
// occurrence that a replacement forms with its neighbours is replaced too. Works in place
// and returns text. An empty find changes nothing; a replacement that holds find itself is
// applied once to each occurrence, left to right.
std::string& replaceAll(std::string& text, std::string_view find, std::string_view replacement);

// The byte with an ASCII capital letter made small; every other byte, GBK bytes included,
// stays. For header names and host names, which compare in either case.
inline char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the two texts differ at most in the case of ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// True for an ASCII digit '0' to '9'; no GBK byte is one.
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// True when the text is not empty and every byte is an ASCII digit.
//   allAsciiDigits("2017") == true, allAsciiDigits("") == false, allAsciiDigits("17年") == false
bool allAsciiDigits(std::string_view text);
