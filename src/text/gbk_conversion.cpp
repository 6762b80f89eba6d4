/*
 * Converts between GBK, UTF-16 and UTF-8, with UTF-16 as the middle step between the other two.
 * Both GBK directions gather neighbouring non-ASCII characters into a run and give it to the code
 * page table in one call, while ASCII and private-use characters end the run and are handled here.
 * runStart marks where the pending run begins, so the run must be appended before whatever ended
 * it, and once more after the loop. A character that cannot be converted becomes U+FFFD or a
 * question mark without spoiling its neighbours.
 */
#include "text/gbk_conversion.h"

#include <algorithm>

#include "text/code_page_936.h"
#include "text/gbk_private_use.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

bool isAscii(unsigned char byte) { return byte < 0x80; }
bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool isTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }
bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The length of the non-ASCII GBK character that starts at gbk[at]: 1 for the euro sign
// 0x80, 2 for a lead and trail pair, 0 when none starts there.
size_t characterLength(std::string_view gbk, size_t at) {
  const auto byte = static_cast<unsigned char>(gbk[at]);
  if (byte == 0x80) return 1;
  if (isLeadByte(byte) && at + 1 < gbk.size() &&
      isTrailByte(static_cast<unsigned char>(gbk[at + 1]))) {
    return 2;
  }
  return 0;
}

// Converts a run of whole non-ASCII characters at once; when the table lacks one of them,
// each is converted alone and the ones it lacks become U+FFFD.
void appendRun(CodePage936& table, std::string_view run, std::u16string* out) {
  // A failed call leaves out unchanged, so the retry one by one does not repeat the part of the
  // run before the missing character.
  if (run.empty() || table.appendAsUtf16(run, out)) return;
  for (size_t at = 0; at < run.size();) {
    // Not 0 here, because gbkToUtf16 puts only characters of length 1 or 2 into a run; a 0 would
    // loop forever.
    const size_t length = characterLength(run, at);
    if (!table.appendAsUtf16(run.substr(at, length), out)) out->push_back(kReplacementCharacter);
    at += length;
  }
}

// The length of the UTF-16 character at text[at]: 2 for a surrogate pair, else 1.
size_t utf16Length(std::u16string_view text, size_t at) {
  const char16_t unit = text[at];
  if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
      text[at + 1] <= 0xDFFF) {
    return 2;
  }
  return 1;
}

void appendUtf16Run(CodePage936& table, std::u16string_view run, std::string* out) {
  if (run.empty() || table.appendAsGbk(run, out)) return;
  for (size_t at = 0; at < run.size();) {
    const size_t length = utf16Length(run, at);
    const std::u16string_view character = run.substr(at, length);
    if (isSurrogate(character[0]) && length == 1) {
      out->push_back('?');
    } else if (!table.appendAsGbk(character, out)) {
      out->push_back('?');
    }
    at += length;
  }
}

void appendUtf8(char32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    out->push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out->push_back(static_cast<char>(0xC0 | codePoint >> 6));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    // U+4E2D, for example, splits into 4, 38 and 2D (hex) and gives E4 B8 AD.
    out->push_back(static_cast<char>(0xE0 | codePoint >> 12));
    out->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | codePoint >> 18));
    out->push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// The code point of the well-formed UTF-8 sequence at utf8[at] and its length, or length 0
// when none starts there (overlong forms are not well formed, and neither are surrogates
// unless surrogatesToo).
char32_t decodeUtf8(std::string_view utf8, size_t at, size_t* length, bool surrogatesToo) {
  *length = 0;
  const auto lead = static_cast<unsigned char>(utf8[at]);
  size_t count = 0;
  char32_t codePoint = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3, codePoint = lead & 0x0F;
    // Only the second byte has narrower bounds. After E0 or F0 a lower one would be an overlong
    // form, after ED a higher one would be a surrogate, and after F4 a higher one would pass
    // U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED && !surrogatesToo) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4, codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + count > utf8.size()) return 0;
  for (size_t i = 1; i < count; ++i) {
    const auto next = static_cast<unsigned char>(utf8[at + i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  *length = count;
  return codePoint;
}

// UTF-8 as UTF-16 units; each byte that is not part of a well-formed sequence becomes bad.
std::u16string utf16Of(std::string_view utf8, char16_t bad, bool surrogatesToo) {
  std::u16string utf16;
  utf16.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 0;
    const auto byte = static_cast<unsigned char>(utf8[at]);
    const char32_t codePoint = isAscii(byte) ? byte : decodeUtf8(utf8, at, &length, surrogatesToo);
    // ASCII is tested before the length, which stays 0 for it because decodeUtf8 was not called.
    if (isAscii(byte)) {
      utf16.push_back(byte);
      ++at;
    } else if (length == 0) {
      utf16.push_back(bad);
      ++at;
    } else if (codePoint >= 0x10000) {
      // U+1F600 leaves F600 after the subtraction: the upper ten bits, 3D, give D83D and the lower
      // ten, 200, give DE00.
      utf16.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
      at += length;
    } else {
      utf16.push_back(static_cast<char16_t>(codePoint));
      at += length;
    }
  }
  return utf16;
}

}  // namespace

std::u16string gbkToUtf16(std::string_view gbk, CutCharacter atEnd) {
  std::u16string out;
  out.reserve(gbk.size());
  CodePage936 table;
  size_t runStart = 0;
  size_t at = 0;
  while (at < gbk.size()) {
    const auto byte = static_cast<unsigned char>(gbk[at]);
    size_t length = 0;
    char16_t privateUse = 0;
    if (!isAscii(byte)) {
      length = characterLength(gbk, at);
      if (length == 2) privateUse = privateUseOfPair(byte, static_cast<unsigned char>(gbk[at + 1]));
      // An ordinary character only lengthens the run; a pair with a private-use value goes on,
      // since that value is used in place of the table's.
      if (length > 0 && privateUse == 0) {
        at += length;
        continue;
      }
    }
    appendRun(table, gbk.substr(runStart, at - runStart), &out);
    if (privateUse != 0) {
      out.push_back(privateUse);
      at += length;
      runStart = at;
      continue;
    }
    if (isAscii(byte)) {
      out.push_back(byte);
    } else if (!(atEnd == CutCharacter::kDrop && at + 1 == gbk.size() && isLeadByte(byte))) {
      out.push_back(kReplacementCharacter);
    }
    runStart = ++at;
  }
  appendRun(table, gbk.substr(runStart), &out);
  return out;
}

std::string gbkToUtf8(std::string_view gbk, CutCharacter atEnd) {
  // Codes, dates and figures are ASCII, which both encodings write alike.
  if (std::all_of(gbk.begin(), gbk.end(),
                  [](char c) { return isAscii(static_cast<unsigned char>(c)); })) {
    return std::string(gbk);
  }
  return utf16ToUtf8(gbkToUtf16(gbk, atEnd));
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes a unit is the most needed, as a surrogate pair takes four bytes for its two units.
  out.reserve(text.size() * 3);
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf16Length(text, at);
    char32_t codePoint = text[at];
    if (length == 2) codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[at + 1] - 0xDC00);
    appendUtf8(codePoint, &out);
    at += length;
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  // Surrogates encoded as three bytes are let through as units, so that utf16ToUtf8 writes a lone
  // one back as the same bytes.
  return utf16Of(utf8, kReplacementCharacter, true);
}

bool isUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    size_t length = 1;
    if (!isAscii(static_cast<unsigned char>(bytes[at]))) decodeUtf8(bytes, at, &length, false);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool endsInCutCharacter(std::string_view gbk) {
  size_t at = 0;
  // The walk has to start at the front, because a trail byte can have a lead byte's value. D6 D0
  // ends in a whole character though D0 alone looks like a lead; in D6 D0 D6 the last byte is cut.
  while (at + 1 < gbk.size()) {
    const size_t length = characterLength(gbk, at);
    at += length > 0 ? length : 1;
  }
  return at + 1 == gbk.size() && isLeadByte(static_cast<unsigned char>(gbk[at]));
}

std::string utf16ToGbk(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  CodePage936 table;
  size_t runStart = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    // Surrogates stay in the run too, so a pair reaches the table whole.
    if (unit >= 0x80 && !isPrivateUse(unit)) continue;
    appendUtf16Run(table, text.substr(runStart, at - runStart), &out);
    if (isPrivateUse(unit)) {
      const std::string pair = pairOfPrivateUse(unit);
      out += pair.empty() ? "?" : pair;
    } else {
      out.push_back(static_cast<char>(unit));
    }
    runStart = at + 1;
  }
  appendUtf16Run(table, text.substr(runStart), &out);
  return out;
}

// Surrogates are refused here, so each byte of an encoded one becomes a question mark and no lone
// surrogate reaches the table.
std::string utf8ToGbk(std::string_view utf8) { return utf16ToGbk(utf16Of(utf8, u'?', false)); }

size_t gbkCharacterSize(std::string_view gbk, size_t at) {
  if (isAscii(static_cast<unsigned char>(gbk[at]))) return 1;
  // At least 1 even for a malformed byte, so that a caller stepping by this size always advances;
  // at must lie inside the text.
  return std::max<size_t>(characterLength(gbk, at), 1);
}

std::string_view gbkHead(std::string_view gbk, size_t count) {
  size_t at = 0;
  // Counts characters, not bytes, so a pair is not split: a count of 2 over "A", D6 D0, "B" keeps
  // three bytes. A count beyond the end gives the whole text.
  for (; count > 0 && at < gbk.size(); --count) at += gbkCharacterSize(gbk, at);
  return gbk.substr(0, at);
}
