// Console output of the whole program: GBK bytes to standard output. Redirected to a file or
// a pipe they go out unchanged; a Windows console window is given the same text in UTF-16.
// A line end is "\n" followed by a flush, so a user watching a long run sees each line at once.
#pragma once

#include <string_view>

// Writes the bytes, without a line end.
void consoleWrite(std::string_view bytes);

// Flushes standard output, for a prompt that stands without a line end.
void consoleFlush();

// Writes the bytes, then "\n", then flushes standard output.
void consoleLine(std::string_view bytes);

// True when the program is the only process of its console window and writes to it, as when
// it was started by a double-click: the window closes the moment the program ends.
bool consoleClosesWithProgram();
