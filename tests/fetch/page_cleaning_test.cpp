#include "fetch/page_cleaning.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

TEST(CleanPage, LineBreakTagsBecomeLineFeedsAndNonBreakingSpacesGo) {
  struct Case {
    std::string body;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {"a<br>b", "a\nb"},
      {"甲&nbsp;乙", "甲乙"},
      {"<br><br>", "\n\n"},
      // only the exact lower-case forms
      {"<BR><br/><br />&NBSP;&nbsp", "<BR><br/><br />&NBSP;&nbsp"},
      // the tag goes first, so a space entity cut by one is not joined again
      {"&nb<br>sp;", "&nb\nsp;"},
      // removing the entity can form a tag, which stays
      {"<b&nbsp;r>", "<br>"},
      {"\0<br>\xff"s, "\0\n\xff"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(cleanPage(c.body), c.want);
  }
}

}  // namespace
