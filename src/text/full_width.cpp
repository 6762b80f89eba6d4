#include "text/full_width.h"

#include "text/gbk_conversion.h"

namespace {

enum class Reading { kUtf8, kGbk };

// A run of characters that stand for consecutive ASCII characters: those whose bytes are the
// prefix and then one byte from first to last.
struct WideRow {
  Reading reading;
  std::string_view prefix;
  unsigned char first;
  unsigned char last;
  char firstAscii;
};

constexpr WideRow kWideRows[] = {
    {Reading::kUtf8, "\xEF\xBC", 0x81, 0xBF, '!'},  // U+FF01 to U+FF3F
    {Reading::kUtf8, "\xEF\xBD", 0x80, 0x9E, '`'},  // U+FF40 to U+FF5E
    {Reading::kUtf8, "\xE3\x80", 0x80, 0x80, ' '},  // U+3000
    {Reading::kGbk, "\xA3", 0xA1, 0xA3, '!'},       // A3 A4 is ￥
    {Reading::kGbk, "\xA3", 0xA5, 0xFD, '%'},       // A3 FE is ￣
    {Reading::kGbk, "\xA1", 0xE7, 0xE7, '$'},
    {Reading::kGbk, "\xA1", 0xAB, 0xAB, '~'},
    {Reading::kGbk, "\xA1", 0xA1, 0xA1, ' '},
};

Reading readingOf(std::string_view text) { return isUtf8(text) ? Reading::kUtf8 : Reading::kGbk; }

// The bytes of the character that starts at `at`; UTF-8 is well-formed where it is read so.
size_t characterSize(std::string_view text, size_t at, Reading reading) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  if (reading == Reading::kUtf8) return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return gbkCharacterSize(text, at);
}

// The ASCII character that the character stands for, itself when it is ASCII; 0 for none.
char asciiOf(std::string_view character, Reading reading) {
  if (character.size() == 1) {
    return static_cast<unsigned char>(character[0]) < 0x80 ? character[0] : 0;
  }
  for (const WideRow& row : kWideRows) {
    if (row.reading != reading || character.size() != row.prefix.size() + 1 ||
        !character.starts_with(row.prefix)) {
      continue;
    }
    const auto last = static_cast<unsigned char>(character.back());
    if (last >= row.first && last <= row.last) {
      return static_cast<char>(row.firstAscii + (last - row.first));
    }
  }
  return 0;
}

// Calls visit(at, character, ascii) for each character of the text in turn.
template <typename Visit>
void forEachCharacter(std::string_view text, Reading reading, Visit visit) {
  for (size_t at = 0; at < text.size();) {
    const std::string_view character = text.substr(at, characterSize(text, at, reading));
    visit(at, character, asciiOf(character, reading));
    at += character.size();
  }
}

std::string asciiFrom(std::string_view text, Reading reading) {
  std::string out;
  out.reserve(text.size());
  forEachCharacter(text, reading, [&out](size_t, std::string_view character, char ascii) {
    if (ascii != 0) {
      out.push_back(ascii);
    } else {
      out.append(character);
    }
  });
  return out;
}

}  // namespace

std::string asciiFromFullWidthGbk(std::string_view gbk) { return asciiFrom(gbk, Reading::kGbk); }

std::string asciiFromFullWidth(std::string_view text) { return asciiFrom(text, readingOf(text)); }

std::string_view trimWideBlanks(std::string_view text) {
  size_t first = std::string_view::npos;
  size_t end = 0;
  forEachCharacter(text, readingOf(text), [&](size_t at, std::string_view character, char ascii) {
    if (ascii == ' ' || ascii == '\t') return;
    if (first == std::string_view::npos) first = at;
    end = at + character.size();
  });
  return first == std::string_view::npos ? std::string_view() : text.substr(first, end - first);
}

std::optional<FoundCharacter> findWideOrNarrow(std::string_view text, char ascii) {
  std::optional<FoundCharacter> found;
  forEachCharacter(text, readingOf(text), [&](size_t at, std::string_view character, char is) {
    if (!found && is == ascii) found = FoundCharacter{at, character.size()};
  });
  return found;
}
