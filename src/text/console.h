// Console output of the whole program: raw GBK bytes to standard output, never converted.
// A line end is "\n" followed by a flush, so a user watching a long run sees each line at once.
#pragma once

#include <string_view>

// Writes the bytes as they are, without a line end.
void consoleWrite(std::string_view bytes);

// Flushes standard output, for a prompt that stands without a line end.
void consoleFlush();

// Writes the bytes, then "\n", then flushes standard output.
void consoleLine(std::string_view bytes);
