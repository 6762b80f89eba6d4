#include "text/pattern.h"

#include <gtest/gtest.h>

TEST(Pattern, Smoke) {
  EXPECT_EQ(regexMatchAll("2017-2019年", "\\d{2,4}"), (std::vector<std::string>{"2017", "2019"}));
  EXPECT_EQ(regexReplace("1/077/138", "/\\d(\\d{1,2})\\b", "/0.$1"), "1/0.77/0.38");
}
