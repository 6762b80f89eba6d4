#include "text/code_list.h"

#include <algorithm>
#include <array>

#include "text/full_width.h"
#include "text/saved_text.h"
#include "text/string_helpers.h"
#include "text/text_file.h"

namespace {

// What may follow a code on its line, before the stock's name. The ASCII ones cannot be the
// second byte of a GBK character, and a "、" found at a byte that is not the start of a
// character comes after a lead byte, which no code holds.
constexpr std::array<std::string_view, 4> kNameSeparators = {" ", "\t", ",", "、"};
constexpr std::array<std::string_view, 3> kExchangeMarks = {"SH", "SZ", "BJ"};

bool isExchangeMark(std::string_view text) {
  return std::any_of(kExchangeMarks.begin(), kExchangeMarks.end(),
                     [text](std::string_view mark) { return equalsIgnoringAsciiCase(text, mark); });
}

std::string_view withoutExchangeMark(std::string_view code) {
  if (code.size() < 2) return code;
  if (isExchangeMark(code.substr(0, 2))) {
    code.remove_prefix(2);
    if (code.starts_with('.')) code.remove_prefix(1);
  } else if (isExchangeMark(code.substr(code.size() - 2))) {
    code.remove_suffix(2);
    if (code.ends_with('.')) code.remove_suffix(1);
  }
  return code;
}

}  // namespace

std::optional<std::string> plainStockCode(std::string_view line) {
  const std::string ascii = asciiFromFullWidthGbk(line);
  std::string_view code = ascii;
  for (const std::string_view separator : kNameSeparators) {
    code = code.substr(0, code.find(separator));
  }
  code = withoutExchangeMark(code);
  if ((code.size() != 5 && code.size() != 6) || !allAsciiDigits(code)) return std::nullopt;
  return std::string(code);
}

std::vector<std::string> readCodeList(const std::string& path, std::string_view advice,
                                      KeyWait keyWait, std::vector<UnlikeCodeLine>* unlike) {
  const std::optional<std::string> bytes = readFileOrReport(path, advice, keyWait);
  if (!bytes) return {};
  const std::string text = fromCrLf(savedTextAsGbk(*bytes));
  std::vector<std::string> codes;
  int lineNumber = 0;
  for (const std::string_view rawLine : splitLines(text)) {
    ++lineNumber;
    std::string line(rawLine);
    if (trimSpaces(line).empty()) continue;
    std::optional<std::string> code = plainStockCode(line);
    if (!code && unlike) unlike->push_back({lineNumber, line});
    codes.push_back(code ? std::move(*code) : std::move(line));
  }
  return codes;
}
