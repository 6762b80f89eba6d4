// Rewrites a note item into the few wordings the EPS and year readers understand: year
// ranges as 2017-2019年, "EPS" in place of its synonyms, the figures of one statement as
// 0.5/0.7/0.9元. Statements of a single figure lose their "EPS".
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

// The item text after the fixed rewrite table has run over it in full, row by row. Cannot
// fail and writes nothing.
//   normalizeEpsText("预计2017年至2019年EPS为0.5元、0.7元和0.9元")
//       == "预计2017-2019年EPS为0.5/0.7/0.9元"
std::string normalizeEpsText(std::string_view text);

enum class RewriteKind { kPlain, kPattern, kAsides };

// One row of the table: a plain row replaces every occurrence of find as replaceAll does,
// a pattern row every match as regexReplace does. The row of asides removes the matches of
// its pattern as a pattern row would, through removeAsides.
struct RewriteRow {
  RewriteKind kind;
  std::string_view find;
  std::string_view replace;
  // Texts that every match of a pattern row holds, in this order and without overlapping.
  // A text that does not hold them cannot match, so the row is passed over without a search.
  std::array<std::string_view, 3> needs{};
  // The most bytes a match holds before its first needed text: no match starts further than
  // this before the first place where that text occurs, so the search begins there.
  size_t lead = 0;
};

// False when text lacks what every match of the row holds, so that the row cannot change it.
bool mayMatch(const RewriteRow& row, std::string_view text);

// Where the row's first match in text can start at the earliest, from where its first needed
// text first occurs and the row's lead; npos when text lacks what every match holds.
size_t earliestMatch(const RewriteRow& row, std::string_view text);

// The table in the order it runs, for checks of its rows.
std::span<const RewriteRow> epsRewriteRows();
