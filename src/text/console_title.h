// The title of the console window or terminal the program runs in, which shows how far a long
// run has got and is given back when the run is done. On Windows it is the console's own title
// (SetConsoleTitleW), kept beforehand with GetConsoleTitleW. On Linux it is the terminal's,
// set by an escape sequence on standard error, only when standard error is a terminal (and
// not TERM=dumb); the terminal keeps the title before on its own stack (XTerm's window
// operations 22 and 23, which terminals without them pass over). Nothing of it reaches
// standard output, a redirected standard error, or a process without a console.
//   ConsoleTitle title;
//   title.show("epsharvest 1/2 600000");
//   title.restore();  // or at its end
#pragma once

#include <string>
#include <string_view>

class ConsoleTitle {
 public:
  ConsoleTitle();
  ~ConsoleTitle() { restore(); }
  ConsoleTitle(const ConsoleTitle&) = delete;
  ConsoleTitle& operator=(const ConsoleTitle&) = delete;

  // Shows the GBK text as the title.
  void show(std::string_view gbk);

  // Gives back the title there was before the first show; nothing when none was shown.
  void restore();

 private:
  bool usable_ = false;  // there is a title to set
  bool shown_ = false;   // one was shown and not yet given back
  bool utf8_ = false;    // Linux: the terminal reads UTF-8
  std::u16string saved_;  // Windows: the title before
};
