// What one decoded research note yields, and the comma-separated line printed for it.
#pragma once

#include <string>

struct ReportRecord {
  std::string date;     // as written in the note's header, e.g. 2017-10-30
  std::string comment;  // "点评:..." or the head of the note's title
  std::string author;   // the research house
  std::string year;     // first forecast year, from one before the note's to two after it
  std::string eps1;
  std::string eps2;
  std::string eps3;

  // date,author,comment,year,eps1,eps2,eps3 joined by single commas; nothing is quoted,
  // so a comma inside a field stays as it is.
  std::string toCsvLine() const;
};
