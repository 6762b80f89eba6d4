// The two pieces of HTML that a page loses before it is stored.
#pragma once

#include <string>

// Every "<br>" (exactly these four lower-case bytes) becomes a line feed, then every "&nbsp;"
// is removed outright.
//   cleanPage("a<br>b&nbsp;c") == "a\nbc"
std::string cleanPage(std::string body);
