// The address of a stock's page of research-note summaries on the stock-information server.
#pragma once

#include <string>

// "http://" + host + "/stock/main.asp?StockCode=" + code + "&Flag=16" for codes beginning
// with "30", "&Flag=7" for every other code. The code is put in unescaped.
//   makeStockUrl("quotes.example", "600000")
//     == "http://quotes.example/stock/main.asp?StockCode=600000&Flag=7"
std::string makeStockUrl(const std::string& host, const std::string& code);
