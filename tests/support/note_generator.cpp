/*
 * Builds research-note text from fixed word lists and a seeded generator. Each note line is put
 * together from a numbered header, a source, a headline, optional statements and forecasts, filler
 * up to a drawn size, and a rating. A single Random is passed by reference through all the
 * helpers, so each draw moves the state for everything after it: adding, removing or reordering a
 * draw changes the rest of the output for a given seed. generateNoteItems returns the lines one by
 * one with their separators, while generatePage wraps them in an HTML head and tail.
 */
#include "support/note_generator.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

constexpr size_t kShortestItem = 300;
constexpr size_t kLongestItem = 500;
constexpr std::string_view kSeparatorLine = "────────────────────";
constexpr std::string_view kPageHead = "<html><head><title>研究报告摘要</title></head><body>";
constexpr std::string_view kPageTail = "</body></html>";

// Research houses of three to five characters, and sources that are web sites (网) or
// newspapers (报), which the decoder turns away.
constexpr std::array<std::string_view, 10> kHouses = {
    "甲乙证券", "壬癸证券", "丙丁证券",   "乙证券",     "戊己证券研究",
    "庚辛研究", "子丑国际", "戊己财经网", "寅卯证券报", "辰巳日报"};
// source() draws indexes 0 to 6 for research houses and 7 to 9 for the others, so a house added to
// the first group needs this count raised.
constexpr size_t kResearchHouses = 7;  // the first ones; the rest are web and newspapers
constexpr std::array<std::string_view, 8> kShortNames = {
    "丙丁科技", "甲乙电子", "午未股份", "申酉医药", "戌亥银行", "天地传媒", "山水能源", "丙丁A"};
constexpr std::array<std::string_view, 4> kCodeHeads = {"600", "000", "300", "002"};
constexpr std::array<std::string_view, 8> kTitles = {"年三季报点评:", "年中报点评:", "年报点评：",
                                                     "深度报告:",     "点评:",       "公司研究:",
                                                     "调研简报:",     "首次覆盖:"};
constexpr std::array<std::string_view, 8> kHeadlines = {
    "Q3业绩持续超预期，", "业绩符合预期，",     "收入增长稳健，", "毛利率改善明显，",
    "新产能逐步释放，",   "订单饱满增长可期，", "龙头地位稳固，", "业绩低于预期，"};
constexpr std::array<std::string_view, 6> kForecastLeads = {"预计", "对应", "我们预计公司",
                                                            "维持", "上调", ""};
// pick is uniform, so repeating a word is how it gets more weight: EPS comes up in 3 of 8 draws
// and 每股收益 in 2 of 8.
constexpr std::array<std::string_view, 8> kEpsWords = {"EPS", "eps",      "每股收益",     "ESP",
                                                       "EPS", "每股收益", "每股盈利预测", "EPS"};
constexpr std::array<std::string_view, 4> kEpsVerbs = {"分别为", "为", "", "分别是"};
constexpr std::array<std::string_view, 6> kRatings = {"维持买入评级", "首次覆盖给予增持评级",
                                                      "维持推荐评级", "给予谨慎增持评级",
                                                      "维持中性评级", "上调至买入评级"};
// Long plain sentences that stand between and after the statements the decoder reads.
constexpr std::array<std::string_view, 8> kFillers = {
    "公司主营业务稳步增长，下游需求旺盛，渠道优势明显，",
    "行业景气度持续向好，公司作为龙头企业有望充分受益，",
    "费用率控制良好，经营性现金流显著改善，",
    "新产品放量叠加成本下行，盈利能力有望进一步提升，",
    "海外市场拓展顺利，在手订单充足，",
    "管理层激励到位，内生外延并举，",
    "风险提示：原材料价格波动，下游需求不及预期，",
    "我们看好公司长期发展，"};
constexpr std::string_view kPadding = "业务发展稳健经营状况良好";

// splitmix64: fixed arithmetic, so every platform and library gives the same notes.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    // The state only steps by a constant, and the lines below mix a copy of it. Unsigned overflow
    // wraps by definition, and the arithmetic relies on that.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 to bound - 1.
  size_t below(size_t bound) { return static_cast<size_t>(next() % bound); }
  // below(100) gives 0 to 99, so chance(70) holds for 0 to 69. It uses up one draw whatever the
  // result.
  bool chance(unsigned percent) { return below(100) < percent; }
  template <class List>
  std::string_view pick(const List& list) {
    // The list must not be empty, as below would then divide by zero.
    return list[below(list.size())];
  }

 private:
  uint64_t state_;
};

// Pads with zeros up to width but never shortens: number(7, 2) is "07", while number(2019, 2)
// stays "2019".
std::string number(unsigned value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*u", width, value);
  return text;
}

// A per-share figure such as 0.77 or 1.5, in one of the ways analysts write it.
std::string figure(Random& random) {
  // Seven in ten figures are below 1, the others start with 1 to 3; with 5 to 99 cents the range
  // is 0.05 to 3.99.
  const unsigned whole = random.chance(70) ? 0 : 1 + static_cast<unsigned>(random.below(3));
  const unsigned cents = 5 + static_cast<unsigned>(random.below(95));
  switch (random.below(10)) {
    case 0:
      return number(whole, 1) + "," + number(cents, 2);  // decimal comma
    case 1:
      return number(whole, 1) + number(cents, 2);  // lost point: 077
    case 2:
      // The last digit is cut, not rounded: 77 cents give .7, and 5 to 9 cents give .0.
      return number(whole, 1) + "." + number(cents / 10, 1);
    default:
      return number(whole, 1) + "." + number(cents, 2);
  }
}

std::string shortYear(unsigned year) { return number(year % 100, 2); }

// The forecast years written in one of the ways the normalisation brings to Y1-Y3年.
std::string yearRange(Random& random, unsigned first, unsigned years) {
  // years is 2 or 3. For 2019 and two years, last is 2020 and y2 equals y3, which is why the forms
  // that list each year leave y2 out then.
  const unsigned last = first + years - 1;
  const std::string y1 = number(first, 4);
  const std::string y2 = number(first + 1, 4);
  const std::string y3 = number(last, 4);
  switch (random.below(9)) {
    case 0:
      return y1 + "~" + y3 + "年";
    case 1:
      return y1 + "年至" + y3 + "年";
    case 2:
      return years == 3 ? y1 + "、" + y2 + "、" + y3 + "年" : y1 + "、" + y3 + "年";
    case 3:
      return shortYear(first) + "-" + shortYear(last) + "年";
    case 4:
      return years == 3 ? y1 + "/" + y2 + "/" + y3 + "年" : y1 + "/" + y3 + "年";
    case 5:
      return years == 3 ? y1 + "年、" + y2 + "年和" + y3 + "年" : y1 + "年和" + y3 + "年";
    case 6:
      return shortYear(first) + "~" + shortYear(last) + "年";
    default:
      return y1 + "-" + y3 + "年";
  }
}

// Two or three figures joined the way notes join them.
std::string figureList(Random& random, unsigned count) {
  const std::string a = figure(random);
  const std::string b = figure(random);
  // Any count other than 2 is treated as three. The third figure is drawn only then, so a longer
  // list also uses up more draws.
  if (count == 2) {
    switch (random.below(4)) {
      case 0:
        return a + "元、" + b + "元";
      case 1:
        return a + "元和" + b + "元";
      case 2:
        return a + "元/股、" + b + "元/股";
      default:
        return a + "/" + b + "元";
    }
  }
  const std::string c = figure(random);
  switch (random.below(8)) {
    case 0:
      return a + "元、" + b + "元和" + c + "元";
    case 1:
      return a + "、" + b + "、" + c + "元";
    case 2:
      return a + "元/股、" + b + "元/股和" + c + "元/股";
    case 3:
      return a + "元、" + b + "元与" + c + "元";
    case 4:
      return a + "、" + b + "以及" + c + "元";
    case 5:
      return "人民币" + a + "元、" + b + "元、" + c + "元";
    case 6:
      return a + "|" + b + "|" + c + "元";
    default:
      return a + "/" + b + "/" + c + "元";
  }
}

std::string forecast(Random& random, unsigned firstYear) {
  // One count serves both the years and the figures, so they always match in number. With 2019 and
  // a count of 3 the result can be "预计2019-2021年EPS分别为0.77/0.91/1.10元，".
  const unsigned count = random.chance(75) ? 3 : 2;
  std::string text(random.pick(kForecastLeads));
  text += yearRange(random, firstYear, count);
  text += random.pick(kEpsWords);
  text += random.pick(kEpsVerbs);
  text += figureList(random, count);
  if (random.chance(30)) text += "(摊薄)";
  // These multiples are fixed text: three of them follow even a forecast of two years.
  if (random.chance(25)) text += "，对应PE为25倍、20倍、16倍";
  return text + "，";
}

// Statements the decoder has to pass over or reword: totals, rates, multiples, prices and
// single-year figures.
std::string sideStatement(Random& random, unsigned firstYear) {
  const std::string year = number(firstYear, 4);
  switch (random.below(12)) {
    case 0:
      return "利润2.23亿、2.8亿、33亿元，";
    case 1:
      return "营业收入" + number(10 + random.below(90), 2) + ".5亿元，同比增长23.5%，";
    case 2:
      return "实现归母净利润" + number(1000 + random.below(9000), 4) + "万元，";
    case 3:
      return (random.chance(50) ? "目标价人民币" : "目标价") + number(5 + random.below(60), 2) +
             ".5元，";
    case 4:
      return "给予25倍PE，";
    case 5:
      return year + "年EPS" + figure(random) + "元，" + number(firstYear + 1, 4) + "年EPS" +
             figure(random) + "元，";
    case 6:
      return "预计本年EPS" + figure(random) + "元，";
    case 7:
      // Gives 0.00 to 2.99; the width of 2 keeps 5 hundredths as .05 rather than .5.
      return year + "年业绩" + number(random.below(3), 1) + "." + number(random.below(100), 2) +
             "元，";
    case 8:
      return "本年每股收益" + figure(random) + "元。";
    case 9:
      return "（摊薄）毛利率提升2.3个百分点，";
    case 10:
      // Shaped like a forecast, with a year range, EPS and three numbers, but the numbers are
      // growth rates in per cent.
      return "预计" + year + "-" + number(firstYear + 2, 4) + "年EPS增速为1.25/1.30/1.35%，";
    default:
      return "净利润增速分别为25%、20%、18%，";
  }
}

std::string header(Random& random, unsigned year) {
  // Days stop at 28, so the date exists in every month.
  const std::string date = number(year, 4) + "-" + number(1 + random.below(12), 2) + "-" +
                           number(1 + random.below(28), 2);
  // Each odd header comes once in 40 draws on average; the other 37 values give the regular one.
  switch (random.below(40)) {
    case 0:
      return "【出处】";  // no date
    case 1:
      return "【" + date + "】";  // no source mark
    case 2:
      return "【" + date + "】【来源】";  // another mark
    default:
      return "【" + date + "】【出处】";
  }
}

std::string source(Random& random) {
  const size_t house = random.chance(92)
                           ? random.below(kResearchHouses)
                           : kResearchHouses + random.below(kHouses.size() - kResearchHouses);
  std::string text(kHouses[house]);
  // The offset counts bytes: the space falls behind the first character only where characters are
  // two bytes wide.
  if (random.chance(5)) text.insert(2, " ");  // a stray space, which the decoder drops
  text += random.pick(kShortNames);
  if (random.chance(95)) {
    // Three leading digits and a padded number make six digits, for example 600 and 7 give 600007.
    text += "(" + std::string(random.pick(kCodeHeads)) + number(random.below(1000), 3) + ")";
  }
  return text;
}

// Puts the note together so that the line and a separator after it fill targetBytes. Nothing is
// ever cut: if head and middle already reach the target, the filling steps add nothing.
std::string noteLine(Random& random, size_t ordinal, size_t targetBytes) {
  const unsigned year = 2016 + static_cast<unsigned>(random.below(4));
  std::string head = number(static_cast<unsigned>(ordinal), 1) + ".业内点评】" +
                     header(random, year) + source(random);
  head += random.chance(50) ? number(year, 4) + std::string(random.pick(kTitles))
                            : std::string(random.pick(kTitles));
  head += random.pick(kHeadlines);

  std::string middle;
  // The count is drawn once, before the loop, and gives 0 to 2 statements.
  for (size_t n = random.below(3); n > 0; --n) middle += sideStatement(random, year);
  if (random.chance(40)) middle += random.pick(kFillers);
  // About one note in eight has no forecast; the others start in the note's own year or, three
  // times in ten, in the next.
  if (random.chance(88)) middle += forecast(random, year + (random.chance(70) ? 0 : 1));
  if (random.chance(30)) middle += sideStatement(random, year);
  const std::string rating(random.pick(kRatings));

  // Fill up to the target with plain sentences, then with whole characters.
  std::string line = head + middle;
  // The rating and separator are counted here although they are added later, the separator by the
  // caller.
  while (line.size() + rating.size() + kSeparatorLine.size() < targetBytes) {
    const std::string_view filler = random.pick(kFillers);
    // The first filler that does not fit ends the loop, even if a shorter one would fit; the
    // padding below takes up the rest.
    if (line.size() + filler.size() + rating.size() + kSeparatorLine.size() > targetBytes) break;
    line += filler;
  }
  while (line.size() + rating.size() + kSeparatorLine.size() + 2 <= targetBytes) {
    // Picks an even byte offset and copies two bytes, which is one whole character only in an
    // encoding with two bytes for each.
    line += kPadding.substr(random.below(kPadding.size() / 2) * 2, 2);
  }
  // At most one byte is missing here. With a target of 401 and 398 bytes counted, one padding step
  // gives 400 and the semicolon makes 401.
  if (line.size() + rating.size() + kSeparatorLine.size() < targetBytes) line += ";";
  return line + rating;
}

size_t targetBytes(Random& random) {
  // The added 1 makes the upper limit reachable: below(201) gives 0 to 200, so sizes run from 300
  // to 500.
  return kShortestItem + random.below(kLongestItem - kShortestItem + 1);
}

}  // namespace

std::vector<std::string> generateNoteItems(size_t count, uint64_t seed) {
  Random random(seed);
  std::vector<std::string> items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Numbers run from 1 to 30 and start again, so the item at index 30 is number 1. The size is
    // drawn before noteLine makes its own draws.
    std::string item = noteLine(random, i % 30 + 1, targetBytes(random));
    item += kSeparatorLine;
    items.push_back(std::move(item));
  }
  return items;
}

std::string generatePage(size_t notes, uint64_t seed) {
  Random random(seed);
  std::string page(kPageHead);
  page += "\n";
  for (size_t i = 0; i < notes; ++i) {
    // Numbers run on past 30 here. For the same seed the first 30 note lines equal those of
    // generateNoteItems. The line ends come on top of the drawn size.
    page += noteLine(random, i + 1, targetBytes(random));
    page += "\n";
    page += kSeparatorLine;
    page += "\n";
  }
  page += kPageTail;
  page += "\n";
  return page;
}
