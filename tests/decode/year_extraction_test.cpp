#include "decode/year_extraction.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace {

struct Case {
  std::string text;
  int position;
  std::string year;       // "" when the call returns false
  std::string date = "";  // of the note, as the header step wrote it
};

TEST(GetYear, ReadsTheFirstYearOfTheWindow) {
  const Case cases[] = {
      {"预计2017-2019年EPS为0.77/1.03/1.38元", 0, "2017"},
      {"对应17-19年EPS为0.77/1.03/1.38元", 0, "2017"},
      {"预计2017/2018/2019年EPS为0.77/1.03/1.38元", 0, "2017"},
      {"预计2016-2017年EPS为0.50/0.60元", 0, "2016"},
      {"预计2029-2031年EPS为0.50/0.60元", 0, "2029"},
      {"预计2014-2015年EPS为0.50/0.60元", 0, ""},
      {"预计2030-2031年EPS为0.50/0.60元", 0, ""},
      // The first year lies from one year before the note's own year to two years after it.
      {"预计2016-2017年EPS为0.50/0.60元", 0, "2016", "2016-05-10"},
      {"预计2029-2031年EPS为0.50/0.60元", 0, "2029", "2029-01-05"},
      {"预计2015-2016年EPS为0.50/0.60元", 0, "2015", "2015-03-01"},
      {"预计2014-2016年EPS为0.50/0.60元", 0, "2014", "2014-06-30"},
      {"预计2013-2015年EPS为0.50/0.60元", 0, "2013", "2014-03-01"},
      {"预计2012-2014年EPS为0.50/0.60元", 0, "", "2014-03-01"},
      {"预计2015-2016年EPS为0.50/0.60元", 0, "2015", "2016-03-01"},
      {"预计2018-2020年EPS为0.50/0.60元", 0, "2018", "2019-05-01"},
      {"预计2017-2019年EPS为0.50/0.60元", 0, "", "2019-05-01"},
      {"预计2030-2032年EPS为0.50/0.60元", 0, "2030", "2030-03-01"},
      {"预计2019-2021年EPS为0.50/0.60元", 0, "2019", "2017-03-01"},
      {"预计2020-2021年EPS为0.50/0.60元", 0, "", "2017-03-01"},
      {"预计2016-2017年EPS为0.50/0.60元", 0, "2016", "2017-12-31"},
      {"对应32-34年EPS为0.50/0.60元", 0, "2032", "2031-1-1"},
      // A date that does not begin with four digits leaves the bounds at 2015 and 2030.
      {"预计2029-2031年EPS为0.50/0.60元", 0, "2029", "17-03-01"},
      {"预计2030-2031年EPS为0.50/0.60元", 0, "", "17-03-01"},
      {"预计2016-2017年EPS为0.50/0.60元", 0, "2016", "17-03-01"},
      {"预计2015-2016年EPS为0.50/0.60元", 0, "", "17-03-01"},
      {"预计2015-2016年EPS为0.50/0.60元", 0, "", "201-03-01"},
      {"预计2019-2017年EPS为0.77/1.03元", 0, ""},
      {"预计2017-2017年EPS为0.77/1.03元", 0, ""},
      {"预计201-2019年EPS为0.77/1.03元", 0, ""},
      {"给予25倍2017-2019年EPS为0.77/1.03/1.38元", 4, ""},
      {"共16家2017-2019年EPS为0.77/1.03/1.38元", 2, "2016"},
      // The numbers of a date: 2017, 10, 30 give 2017, 2010, 2030.
      {"【2017-10年-30】【出处】甲乙证券丙丁科技2017年三季报点评", 0, ""},
      // The window is 16 bytes: a second number beyond it does not count.
      {"预计2017年营业收入增长为主-2019年", 0, ""},
      // A negative position reads the 16 bytes from the start.
      {"2017-2019年EPS为0.77/1.03元", -4, "2017"},
      {"12.2017-2019年EPS为0.77/1.03元", -4, ""},
      // Fewer than two numbers in the window.
      {"20172年EPS增长为0.77/1.03元", 0, ""},
      {"预计2017-2019年", 20, ""},
      {"预计2017-2019年", 1000, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gbkToUtf8(c.text) + " @ " + std::to_string(c.position) + " of " + c.date);
    ReportRecord record;
    record.date = c.date;
    EXPECT_EQ(getYear(record, c.text, c.position), !c.year.empty());
    EXPECT_EQ(record.year, c.year);
    EXPECT_EQ(record.date, c.date);
    EXPECT_EQ(record.author + record.comment + record.eps1, "");
  }
}

}  // namespace
