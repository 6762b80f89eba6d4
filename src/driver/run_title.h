// The window title that shows how far a run has got: the program's name, the place of the
// code at hand in the list, the list's length and the code. It is shown as the run comes to
// a code whose download it will wait for, and otherwise at most every kTitleMillis: a title
// costs a call to the console or a write to the terminal, which thousands of codes read from
// stored pages one after another would each pay for, and a title shown for a few
// milliseconds is not read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/console_title.h"

inline constexpr long long kTitleMillis = 100;

//   runTitle(1234, 5257, "600000") == "epsharvest 1234/5257 600000"
std::string runTitle(size_t place, size_t codes, std::string_view code);

class RunTitle {
 public:
  explicit RunTitle(size_t codes) : codes_(codes) {}

  // The run is at the code at place (from 1); waits when it is about to wait for its download.
  void at(size_t place, std::string_view code, bool waits);

  // Gives the title before back.
  void restore() { title_.restore(); }

 private:
  ConsoleTitle title_;
  const size_t codes_;
  std::optional<long long> shownAt_;  // steadyMillis when a title was last shown
};
