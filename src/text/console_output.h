// The ways of putting console text on standard output, under the console functions of
// console.h: putBytes is the same on both platforms (console.cpp), the others are each
// platform's own.
#pragma once

#include <string_view>

enum class StandardStream { kOutput, kError };

// The bytes as they are, through the C runtime's stream.
void putBytes(std::string_view bytes, StandardStream to = StandardStream::kOutput);

// The bytes as they are, after what the C runtime's standard output holds, handed to the
// system in one write where it takes them whole: a block of text for a file or a pipe.
void putBlock(std::string_view bytes);

// GBK text as the characters it stands for, on a terminal or console window that shows
// Unicode: UTF-8 on Linux, UTF-16 through WriteConsoleW on Windows. A lead byte alone at
// the end shows as one replacement mark.
void putCharacters(std::string_view gbk, StandardStream to = StandardStream::kOutput);
