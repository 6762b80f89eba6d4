// GBK text (code page 936) converted for what lies outside the program: a UTF-8 terminal,
// files for spreadsheets, the Windows console and file names; and back, for code lists that
// Windows editors save as UTF-8 or UTF-16.
#pragma once

#include <string>
#include <string_view>

// What becomes of a lead byte standing alone at the very end of a text, the half of a
// character that a cut at a byte count leaves behind: dropped, or shown as U+FFFD.
enum class CutCharacter { kDrop, kReplace };

// GBK to UTF-16. ASCII stays, 0x80 is the euro sign, a lead byte 0x81..0xFE with a trail
// byte 0x40..0x7E or 0x80..0xFE is one character; a pair that GBK leaves without a character
// of its own is the private-use character that Windows gives it (gbk_private_use.h), on
// every platform. Every other byte becomes U+FFFD; a byte that is not a trail byte is read
// again on its own, so "\xC4 " gives U+FFFD and a space.
//   gbkToUtf16("\xC4\xEA", CutCharacter::kDrop) == u"年"
std::u16string gbkToUtf16(std::string_view gbk, CutCharacter atEnd);

// The same characters in UTF-8.
//   gbkToUtf8("2017\xC4\xEA", CutCharacter::kDrop) == "2017年" (as UTF-8 bytes)
std::string gbkToUtf8(std::string_view gbk, CutCharacter atEnd);

// The bytes of the GBK character that starts at gbk[at] (at < gbk.size()), as gbkToUtf16
// reads it: 2 for a lead byte and a trail byte, else 1.
size_t gbkCharacterSize(std::string_view gbk, size_t at);

// The first count characters of GBK text, as gbkToUtf16 reads them into characters (a byte it
// cannot read, as U+FFFD, one of them); the whole text when it has no more.
//   gbkHead("2017\xC4\xEA\xB6\xC8", 5) == "2017\xC4\xEA"
std::string_view gbkHead(std::string_view gbk, size_t count);

// Whether the text ends in a lead byte that starts a character but has no trail byte after
// it: the first half of a character, cut at a byte count or written before its second half.
//   endsInCutCharacter("2017\xC4") == true, endsInCutCharacter("\xC4\xC4") == false
bool endsInCutCharacter(std::string_view gbk);

// UTF-16 to GBK. A private-use character goes back to its pair; a character that GBK lacks,
// and a lone surrogate, becomes "?".
std::string utf16ToGbk(std::u16string_view text);

// UTF-8 to GBK. A character that GBK lacks, and each byte that is not part of a well-formed
// UTF-8 sequence, becomes "?".
std::string utf8ToGbk(std::string_view utf8);

// UTF-16 to UTF-8. A lone surrogate, which a Windows file name may hold, is written in its
// three-byte form (as WTF-8 writes it), so that the name converts back whole.
std::string utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16, taking back all that utf16ToUtf8 writes, the three-byte form of a lone
// surrogate too. Each byte that is not part of such a sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);

// True when the bytes are well-formed UTF-8; ASCII alone is.
bool isUtf8(std::string_view bytes);
