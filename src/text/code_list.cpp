#include "text/code_list.h"

#include <optional>

#include "text/gbk_conversion.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

std::u16string utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
  return units;
}

std::string utf16AsGbk(std::string_view bytes, bool bigEndian) {
  std::string gbk = utf16ToGbk(utf16Units(bytes, bigEndian));
  if (bytes.size() % 2 != 0) gbk.push_back('?');
  return gbk;
}

}  // namespace

std::string codeListAsGbk(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return utf8ToGbk(bytes.substr(kUtf8Mark.size()));
  if (bytes.starts_with(kUtf16LittleEndianMark)) {
    return utf16AsGbk(bytes.substr(kUtf16LittleEndianMark.size()), false);
  }
  if (bytes.starts_with(kUtf16BigEndianMark)) {
    return utf16AsGbk(bytes.substr(kUtf16BigEndianMark.size()), true);
  }
  return std::string(bytes);
}

std::vector<std::string> readCodeList(const std::string& path, KeyWait keyWait) {
  const std::optional<std::string> bytes = readFileOrReport(path, keyWait);
  if (!bytes) return {};
  return trimmedLines(codeListAsGbk(*bytes));
}
