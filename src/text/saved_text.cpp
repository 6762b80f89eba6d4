/*
 * Turns a saved file's bytes into GBK or path text in two steps: readingOf settles the encoding
 * and strips any mark, then the public function switches on the result to convert. A byte-order
 * mark decides first; unmarked bytes are UTF-8 if isUtf8 accepts them, else GBK.
 */
#include "text/saved_text.h"

#include "text/gbk_conversion.h"
#include "text/path_text.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

enum class Encoding { kUtf8, kUtf16, kGbk };

// text points into the caller's bytes, so a Reading must not outlive them; utf16 owns its units.
struct Reading {
  Encoding encoding;
  std::string_view text;  // without the mark, for UTF-8 and GBK
  std::u16string utf16;   // for UTF-16
};

std::u16string utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  // The extra place is for the U+FFFD that an odd last byte adds: 5 bytes give 2 units and it.
  units.reserve(bytes.size() / 2 + 1);
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    // Little-endian 2D 4E gives 0x4E00 | 0x2D = 0x4E2D. The unsigned casts keep bytes from 0x80 up
    // from sign-extending into the other half.
    units.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
  if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
  return units;
}

Reading readingOf(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return {Encoding::kUtf8, bytes.substr(kUtf8Mark.size()), {}};
  if (bytes.starts_with(kUtf16LittleEndianMark)) {
    return {Encoding::kUtf16, {}, utf16Units(bytes.substr(kUtf16LittleEndianMark.size()), false)};
  }
  if (bytes.starts_with(kUtf16BigEndianMark)) {
    return {Encoding::kUtf16, {}, utf16Units(bytes.substr(kUtf16BigEndianMark.size()), true)};
  }
  // GBK is the unchecked fallback, so UTF-16 without a mark is never recognised as such.
  return {isUtf8(bytes) ? Encoding::kUtf8 : Encoding::kGbk, bytes, {}};
}

}  // namespace

std::string savedTextAsGbk(std::string_view bytes) {
  const Reading reading = readingOf(bytes);
  switch (reading.encoding) {
    case Encoding::kUtf8:
      return utf8ToGbk(reading.text);
    case Encoding::kUtf16:
      return utf16ToGbk(reading.utf16);
    case Encoding::kGbk:
      break;
  }
  return std::string(reading.text);
}

std::string savedTextAsPath(std::string_view bytes) {
  const Reading reading = readingOf(bytes);
  switch (reading.encoding) {
    case Encoding::kUtf8:
      return std::string(reading.text);
    case Encoding::kUtf16:
      return pathFromUtf16(reading.utf16);
    case Encoding::kGbk:
      break;
  }
  return pathFromGbk(reading.text);
}
