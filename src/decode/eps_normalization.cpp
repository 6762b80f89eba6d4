#include "decode/eps_normalization.h"

#include <array>

#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

enum class Kind { kPlain, kPattern };

struct RewriteRow {
  Kind kind;
  std::string_view find;
  std::string_view replace;
};

// Applied in this order, each row to the whole result of the one before. A longer phrase is
// always rewritten before a shorter one it contains. The year and fraction rows that start
// with a word boundary do not start right after "." or ",": there the digits are the
// fraction of a figure such as 0.77, not a year or a figure of their own.
constexpr std::array<RewriteRow, 31> kRewriteRows = {{
    {Kind::kPlain, "eps", "EPS"},
    {Kind::kPlain, "ESP", "EPS"},
    {Kind::kPlain, "万元", "万"},
    {Kind::kPlain, "亿元", "亿"},
    {Kind::kPlain, "~", "-"},
    {Kind::kPlain, "预计本年EPS", "期望本年为"},
    {Kind::kPlain, "本年EPS", "本年收益为"},
    {Kind::kPlain, "预计EPS", "期望收益为"},
    {Kind::kPlain, "预计当年EPS", "期望本年为"},
    {Kind::kPlain, "预计本年每股收益", "期望本年为"},
    {Kind::kPlain, "每股盈利预测", "EPS为"},
    {Kind::kPlain, "每股收益", "EPS"},
    {Kind::kPlain, "元、", "/"},
    {Kind::kPlain, "元和", "/"},
    {Kind::kPlain, "元与", "/"},
    {Kind::kPlain, "元/股", "元"},
    {Kind::kPattern, R"(EPS(\d+.\d+)元。)", "收益为$1。"},
    {Kind::kPattern, R"(人民币([0-9.]+)元)", "$1元"},
    {Kind::kPattern, R"(\(.*?\))", ""},
    {Kind::kPattern, R"((20\d{2})年业绩(\S*?\d\.\d{2}元))", "$1年EPS为$2"},
    {Kind::kPattern,
     R"((?<![.,])\b([21]\d{1,3})(年)*\S{1,4}?([21]\d{1,3})(年)*\S{1,4}?([21]\d{1,3})(年)*)",
     "$1/$3/$5年"},
    {Kind::kPattern, R"((?<![.,])\b(\d{2,4})/\d{2,4}/(\d{2,4})年)", "$1-$2年"},
    {Kind::kPattern, R"((?<![.,])\b([12]\d{1,3})年至([12]\d{1,3})年)", "$1-$2年"},
    {Kind::kPattern, R"((?<![.,])\b([12]\d{1,3})(年)*[-~]([12]\d{1,3})\b(年)*)", "$1-$3年"},
    {Kind::kPattern, R"(/\d(\d{1,2})\b)", "/0.$1"},
    {Kind::kPattern, R"((?<![.,])\b\d(\d{1,2})/)", "0.$1/"},
    {Kind::kPattern, R"(/(\d),(\d{0,2})\b)", "/$1.$2"},
    {Kind::kPattern, R"((?<![.,])\b(\d),(\d{0,2})/)", "$1.$2/"},
    {Kind::kPattern,
     R"(([0-9.]+)[元|万|亿]*[、|和]+([0-9.]+)[元|万|亿]*[、|和|以及]+([0-9.]+)([元|万|亿]+))",
     "$1/$2/$3$4"},
    {Kind::kPattern, R"((?<![.,])\b(\d{2,4}-\d{2,4}年EPS)\S*?(调\S{10,40}\d\.\d+元))", "$1$2"},
    {Kind::kPattern, R"((\d{2,4})年EPS\S*?(\d\.\d{1,2})\S*?(\d{2,4})年EPS\S*?(\d\.\d{1,2})元)",
     "$1-$3年EPS为$2/$4"},
}};

}  // namespace

std::string normalizeEpsText(std::string_view text) {
  std::string rewritten(text);
  for (const RewriteRow& row : kRewriteRows) {
    if (row.kind == Kind::kPlain) {
      replaceAll(rewritten, row.find, row.replace);
    } else {
      rewritten = regexReplace(rewritten, row.find, row.replace);
    }
  }
  return rewritten;
}
