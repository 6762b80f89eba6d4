// Reading a separated table from a text file and writing a text file, in the program's text
// mode: CR LF is read as LF and LF is written as CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One row per non-empty line of the file, each the splitText of the line at separator (so
// the bytes after a line's last separator are left out). Lines are not trimmed. A file that
// cannot be read gives an empty table, without a message.
std::vector<std::vector<std::string>> readTable(const std::string& path,
                                                std::string_view separator);

// Writes text and a line end to path, replacing the file only once the whole new file is
// on disk. False when it could not be written; *err, when given, then says why.
bool writeTextFile(const std::string& path, std::string_view text, std::string* err = nullptr);
