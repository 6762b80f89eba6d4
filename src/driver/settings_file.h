// The lines of a settings file: NAME=VALUE with the names of the environment variables, so
// that what a user would set in cmd can stay in a file beside the program. A line whose
// first character other than a space, a tab or an ideographic space is "#" or ";" is a
// comment; blank lines are skipped. Names compare in either case of their ASCII letters, as
// Windows compares the names of variables. The full-width forms of the names' letters, of "="
// and of the comment marks count as those (text/full_width.h); values stay as they are.
//   EPSHARVEST_HOST = quotes.example.com
//   ; the pages in a folder beside this file
//   EPSHARVEST_PAGES=页面/stk
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What is wrong with a line that is neither a setting, a comment nor blank.
enum class SettingsLineFault { kUnknownName, kNoEquals };

struct SettingsLineProblem {
  int lineNumber;  // from 1
  SettingsLineFault fault;
};

struct SettingsFileLines {
  // By name as knownNames writes it: the value trimmed of spaces, tabs and ideographic
  // spaces, of the last line that sets the name.
  std::map<std::string, std::string, std::less<>> values;
  std::vector<SettingsLineProblem> problems;  // in line order
};

// The settings in text (the file's bytes as saved_text.h reads them, CR LF or LF line
// ends); a line of another name, or without "=", is a problem and the other lines count.
SettingsFileLines readSettingsLines(std::string_view text,
                                    std::span<const std::string_view> knownNames);
