#include "decode/eps_normalization.h"

#include <optional>

#include "decode/aside_removal.h"
#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

using enum RewriteKind;

// Applied in this order, each row to the whole result of the one before. A longer phrase is
// always rewritten before a shorter one it contains. The year and fraction rows that start
// with a word boundary do not start right after "." or ",": there the digits are the
// fraction of a figure such as 0.77, not a year or a figure of their own.
constexpr std::array<RewriteRow, 31> kRewriteRows = {{
    // EPS in any case: eps, Eps, ePs.
    {kPattern, "[Ee][Pp][Ss]", "EPS"},
    {kPlain, "ESP", "EPS"},
    {kPlain, "万元", "万"},
    {kPlain, "亿元", "亿"},
    {kPlain, "~", "-"},
    {kPlain, "预计本年EPS", "期望本年为"},
    {kPlain, "本年EPS", "本年收益为"},
    {kPlain, "预计EPS", "期望收益为"},
    {kPlain, "预计当年EPS", "期望本年为"},
    {kPlain, "预计本年每股收益", "期望本年为"},
    {kPlain, "每股盈利预测", "EPS为"},
    {kPlain, "每股收益", "EPS"},
    {kPlain, "元、", "/"},
    {kPlain, "元和", "/"},
    {kPlain, "元与", "/"},
    {kPlain, "元/股", "元"},
    {kPattern, R"(EPS(\d+.\d+)元。)", "收益为$1。", {"EPS", "元。"}},
    // The word goes also before a negative figure, and before one that is already joined
    // to the next by "/".
    {kPattern, R"(人民币(-?[0-9.]+)(元|/))", "$1$2", {"人民币"}},
    // Asides in ASCII or in full-width parentheses.
    {kAsides, kAsidePattern, ""},
    {kPattern, R"((20\d{2})年业绩(\S*?\d\.\d{2}元))", "$1年EPS为$2", {"年业绩", "元"}, 4},
    // Neither year row starts at the month or day of a date (a digit and a dash before it),
    // nor takes the year and month of a date for a range, nor a whole date for three years:
    // 【2017-10-30】 is a date, not the years 2017 to 2010. A year is never the integer part
    // of a figure: 13.45/14.77/15.93 are figures.
    {kPattern,
     R"((?<![.,])\b(?<!\d[-~])(?!\d{2,4}[-~]\d{1,2}[-~]\d{1,2}(?!\d|年)))"
     R"(([21]\d{1,3})(?!\.?\d)(年)*\S{1,4}?([21]\d{1,3})(?!\.?\d)(年)*\S{1,4}?)"
     R"(([21]\d{1,3})(?!\.?\d)(年)*)",
     "$1/$3/$5年"},
    {kPattern, R"((?<![.,])\b(\d{2,4})/\d{2,4}/(\d{2,4})年)", "$1-$2年", {"/", "/", "年"}, 4},
    {kPattern, R"((?<![.,])\b([12]\d{1,3})年至([12]\d{1,3})年)", "$1-$2年", {"年至", "年"}, 4},
    {kPattern, R"((?<![.,])\b(?<!\d[-~])([12]\d{1,3})(年)*[-~]([12]\d{1,3})\b(?![-~]\d)(年)*)",
     "$1-$3年"},
    // A figure whose point was lost, 077 for 0.77: the digit that goes is a 0, so 13.50,
    // 0.5/12.30 and PE 49/29/16 keep theirs. After "/" a number that 年 follows, as in
    // 2017/18年, loses its first digit whatever it is.
    {kPattern, R"(/(?:0|\d(?=\d{1,2}年))(\d{1,2})\b)", "/0.$1", {"/"}},
    {kPattern, R"((?<![.,])\b0(\d{1,2})/)", "0.$1/", {"/"}, 3},
    {kPattern, R"(/(\d),(\d{0,2})\b)", "/$1.$2", {"/", ","}},
    {kPattern, R"((?<![.,])\b(\d),(\d{0,2})/)", "$1.$2/", {",", "/"}, 1},
    // The first two figures may already be joined by "/", where 元、 stood between them.
    {kPattern,
     R"((-?[0-9.]+)[元|万|亿]*[、|和/]+(-?[0-9.]+)[元|万|亿]*[、|和|以及]+(-?[0-9.]+)([元|万|亿]+))",
     "$1/$2/$3$4"},
    // The run up to the revised clause is taken as "\S*?" would take it, up to the first
    // place where the clause fits. Where none fits before white space or the end, no later
    // start before that point can match either, and (*SKIP) resumes the search there.
    {kPattern,
     R"((?<![.,])\b(\d{2,4}-\d{2,4}年EPS))"
     R"((?:(?!调\S{10,40}\d\.\d+元)\S)*+(*SKIP)(调\S{10,40}\d\.\d+元))",
     "$1$2",
     {"年EPS", "调", "元"},
     9},
    // Each figure is read whole, with its sign, never from inside a longer number.
    {kPattern,
     R"((\d{2,4})年EPS\S*?(?<![\d.])(-?\d{1,2}\.\d+)(?!\d))"
     R"(\S*?(\d{2,4})年EPS\S*?(?<![\d.])(-?\d{1,2}\.\d+)(?!\d)元)",
     "$1-$3年EPS为$2/$4",
     {"年EPS", "年EPS", "元"},
     4},
}};

}  // namespace

size_t earliestMatch(const RewriteRow& row, std::string_view text) {
  std::optional<size_t> first;
  size_t from = 0;
  for (std::string_view piece : row.needs) {
    if (piece.empty()) break;
    const size_t at = findText(text, piece, from);
    if (at == std::string_view::npos) return std::string_view::npos;
    if (!first) first = at;
    from = at + piece.size();
  }
  return first && *first > row.lead ? *first - row.lead : 0;
}

bool mayMatch(const RewriteRow& row, std::string_view text) {
  return earliestMatch(row, text) != std::string_view::npos;
}

std::string normalizeEpsText(std::string_view text) {
  std::string rewritten(text);
  for (const RewriteRow& row : kRewriteRows) {
    const size_t from = earliestMatch(row, rewritten);
    if (from == std::string_view::npos) continue;
    switch (row.kind) {
      case kPlain:
        replaceAll(rewritten, row.find, row.replace);
        break;
      case kPattern:
        regexReplaceInPlace(rewritten, row.find, row.replace, from);
        break;
      case kAsides:
        removeAsides(rewritten);
        break;
    }
  }
  return rewritten;
}

std::span<const RewriteRow> epsRewriteRows() { return kRewriteRows; }
