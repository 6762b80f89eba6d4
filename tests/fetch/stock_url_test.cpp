/*
 * Compares whole addresses from makeStockUrl, so a change to the path, the parameter order or the
 * Flag value fails here.
 */
#include "fetch/stock_url.h"

#include <gtest/gtest.h>

TEST(MakeStockUrl, FlagFollowsTheCodesFirstTwoBytes) {
  struct Case {
    std::string code;
    std::string want;
  };
  // Codes shorter than two bytes, "3" and "", get 7, and the space and & of the last code stay
  // unescaped.
  const Case cases[] = {
      {"300001", "http://quotes.example:8080/stock/main.asp?StockCode=300001&Flag=16"},
      {"30", "http://quotes.example:8080/stock/main.asp?StockCode=30&Flag=16"},
      {"600000", "http://quotes.example:8080/stock/main.asp?StockCode=600000&Flag=7"},
      {"000001", "http://quotes.example:8080/stock/main.asp?StockCode=000001&Flag=7"},
      {"3", "http://quotes.example:8080/stock/main.asp?StockCode=3&Flag=7"},
      {"", "http://quotes.example:8080/stock/main.asp?StockCode=&Flag=7"},
      {"03 0&x", "http://quotes.example:8080/stock/main.asp?StockCode=03 0&x&Flag=7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(makeStockUrl("quotes.example:8080", c.code), c.want);
  }
}

TEST(MakeStockUrl, EmptyHostLeavesTheAddressWithoutHost) {
  // The host goes in as given, so an empty one leaves three slashes in a row.
  EXPECT_EQ(makeStockUrl("", "600000"), "http:///stock/main.asp?StockCode=600000&Flag=7");
}
