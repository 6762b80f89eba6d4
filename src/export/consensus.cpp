#include "export/consensus.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "export/decimal_figures.h"
#include "export/field_values.h"
#include "text/string_helpers.h"

namespace {

// A note's date as three numbers of any length, each a digit run without its leading zeros,
// so that dates compare as numbers without overflow.
struct NoteDate {
  std::array<std::string_view, 3> parts;
};

std::optional<NoteDate> parseDate(std::string_view text) {
  NoteDate date;
  for (size_t i = 0; i < date.parts.size(); ++i) {
    const size_t dash = i + 1 < date.parts.size() ? text.find('-') : text.size();
    if (dash == std::string_view::npos) return std::nullopt;
    std::string_view part = text.substr(0, dash);
    if (!allAsciiDigits(part)) return std::nullopt;
    while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
    date.parts[i] = part;
    text.remove_prefix(std::min(dash + 1, text.size()));
  }
  return date;
}

bool isBefore(const NoteDate& a, const NoteDate& b) {
  for (size_t i = 0; i < a.parts.size(); ++i) {
    const std::string_view x = a.parts[i];
    const std::string_view y = b.parts[i];
    if (x.size() != y.size()) return x.size() < y.size();
    if (x != y) return x < y;
  }
  return false;
}

std::optional<int> parseYear(std::string_view text) {
  if (!isFourDigitYear(text)) return std::nullopt;
  int year = 0;
  std::from_chars(text.data(), text.data() + text.size(), year);
  return year;
}

struct Estimate {
  std::string_view eps;  // a plain decimal
  NoteDate date;
  std::string_view dateText;
  size_t order = 0;  // the record's place in print order
};

bool isNewer(const Estimate& a, const Estimate& b) {
  if (isBefore(b.date, a.date)) return true;
  return !isBefore(a.date, b.date) && a.order < b.order;
}

// Which code (by first appearance), which forecast year, which house as the file writes it.
using EstimateKey = std::tuple<size_t, int, std::string>;

CsvRow consensusRow(std::string_view code, int year, const std::vector<const Estimate*>& latest) {
  std::vector<std::string_view> figures;
  const Estimate* newest = latest.front();
  for (const Estimate* estimate : latest) {
    figures.push_back(estimate->eps);
    if (isNewer(*estimate, *newest)) newest = estimate;
  }
  const FigureSummary summary = summarizeFigures(figures);
  return {std::string(code),
          std::to_string(year),
          std::to_string(figures.size()),
          summary.mean,
          summary.median,
          summary.min,
          summary.max,
          std::string(newest->dateText)};
}

}  // namespace

std::vector<CsvRow> consensusTable(const std::vector<CodedRecord>& records, CsvEncoding encoding) {
  std::vector<std::string_view> codes;
  std::map<std::string, size_t> codeIndex;
  std::map<EstimateKey, Estimate> latest;
  size_t code = 0;
  for (size_t order = 0; order < records.size(); ++order) {
    const CodedRecord& coded = records[order];
    // A code's records mostly follow one another.
    if (order == 0 || coded.code != records[order - 1].code) {
      const auto [found, added] =
          codeIndex.try_emplace(fileText(coded.code, encoding), codes.size());
      if (added) codes.push_back(coded.code);
      code = found->second;
    }
    const ReportRecord& r = coded.record;
    // A date, year or figure counts as either file reads it: without the half of a cut
    // character at its end. (Any other byte that is not ASCII keeps it from being one in both.)
    const std::optional<int> year = parseYear(withoutCutCharacter(r.year));
    const std::string_view dateText = withoutCutCharacter(r.date);
    const std::optional<NoteDate> date = parseDate(dateText);
    if (!year || !date) continue;
    // A note without a house cannot be told apart from another house's.
    const std::string house = fileText(r.author, encoding);
    if (house.empty()) continue;
    const std::array<const std::string*, 3> figures = {&r.eps1, &r.eps2, &r.eps3};
    for (size_t ahead = 0; ahead < figures.size(); ++ahead) {
      const std::string_view eps = withoutCutCharacter(*figures[ahead]);
      if (!plainDecimal(eps)) continue;
      const EstimateKey key{code, *year + int(ahead), house};
      const Estimate estimate{eps, *date, dateText, order};
      const auto [slot, first] = latest.try_emplace(key, estimate);
      if (!first && isNewer(estimate, slot->second)) slot->second = estimate;
    }
  }

  std::vector<CsvRow> table = {
      {"code", "year", "houses", "mean", "median", "min", "max", "latest"}};
  std::vector<const Estimate*> group;
  for (auto it = latest.begin(); it != latest.end();) {
    const size_t code = std::get<0>(it->first);
    const int year = std::get<1>(it->first);
    group.clear();
    for (; it != latest.end() && std::get<0>(it->first) == code && std::get<1>(it->first) == year;
         ++it) {
      group.push_back(&it->second);
    }
    table.push_back(consensusRow(codes[code], year, group));
  }
  return table;
}
