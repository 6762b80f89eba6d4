/*
 * Runs sample items through decodeGEXX, reduces each result to a step with decodeStepOf, and
 * checks both that step and the name decodeStepName gives it.
 */
#include "decode/decode_outcome.h"

#include <gtest/gtest.h>

#include <string>

#include "decode/item_decoder.h"

namespace {

// Items that each step turns away, and one it accepts, through the decoder itself.
TEST(DecodeOutcome, TellsTheStepOfEachResult) {
  struct Case {
    std::string item;
    DecodeStep step;
    std::string name;
  };
  // The getYear item is the accepted one with 2025-2027 in place of 2017-2019, so the years alone
  // change the outcome. Two different items must both end as not_research.
  const Case cases[] = {
      {"1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:Q3业绩持续超预期，"
       "预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级────",
       DecodeStep::kAccepted, "accepted"},
      {"no header at all", DecodeStep::kNotResearch, "not_research"},
      {"1.业内点评】【2017-08-25】【出处】戊己财经网丙丁科技(600000)中报业绩符合预期────",
       DecodeStep::kNotResearch, "not_research"},
      {"1.业内点评】【2017-08-21】【出处】庚辛证券研究所晨会纪要：行业景气度持续向好，重点推荐龙头公司，"
       "维持行业增持评级────",
       DecodeStep::kGetAuthor, "getAuthor"},
      {"1.业内点评】【2017-07-12】【出处】壬癸证券丙丁科技(600000)深度报告:公司是国内领先的平台型企业，"
       "渠道优势明显，维持买入评级，目标价15.5元────",
       DecodeStep::kGetEps, "getEps"},
      {"1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:Q3业绩持续超预期，"
       "预计2025-2027年EPS分别为0.5元、0.7元和0.9元，维持买入评级────",
       DecodeStep::kGetYear, "getYear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case keeps fields filled by one item from reaching the next.
    ReportRecord record;
    const DecodeStep step = decodeStepOf(decodeGEXX(record, c.item));
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(decodeStepName(step), c.name);
  }
}

}  // namespace
