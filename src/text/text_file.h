// Text files as the program stores them: opened in binary, with CR LF read as LF and LF
// written as CR LF, every other byte kept. Pages are cut into note items here too. Every path
// is in the form of path_text.h, and printed as displayPath shows it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/pause.h"

// The trimmed, non-empty lines of the file, in order. A file that cannot be opened prints
// "未能打开拟读入的文本文件: " and the path, waits for a key (pauseForKey(keyWait)) and
// gives an empty list.
std::vector<std::string> readTextLines(const std::string& path,
                                       KeyWait keyWait = KeyWait::kWait);

// The whole file in binary, as readTextLines reads it. A file that cannot be opened or read
// prints "未能打开拟读入的文本文件: " and the path, then the advice as a line of its own when
// there is one, waits for a key (pauseForKey(keyWait)) and gives nothing.
std::optional<std::string> readFileOrReport(const std::string& path,
                                            std::string_view advice = {},
                                            KeyWait keyWait = KeyWait::kWait);

// The trimmed, non-empty lines of a text, with each CR LF read as LF.
std::vector<std::string> trimmedLines(std::string_view bytes);

// Joins the lines and cuts them into note items: a line whose last occurrence of separator
// starts after its first byte ends an item (the line belongs to it). What follows the last
// such line is not returned.
std::vector<std::string> splitItems(const std::vector<std::string>& lines,
                                    std::string_view separator);

// Reads the whole file in binary. False when it cannot be opened or read (a folder too).
bool readFileBytes(const std::string& path, std::string* bytes);

// The lines of a text cut at every LF, without the LFs; a text that ends in LF has no
// empty line after it.
std::vector<std::string_view> splitLines(std::string_view text);

// The bytes with every CR LF turned into LF.
std::string fromCrLf(std::string_view bytes);

// The text with every LF written as CR LF.
std::string toCrLf(std::string_view text);

// Writes bytes to path so that the file is either the old one or the whole new one: a
// temporary file in the same folder is written, flushed to disk, closed and renamed over
// path, and the folder is synced. On failure the old file is untouched, the temporary file
// is removed, *err says why and the result is false.
bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* err);

// What makeFolders found or did.
enum class FolderMade { kWasThere, kMade, kFailed };

// Makes the folder and each folder above it that is missing; a separator at its end does not
// count. kFailed when it cannot be made or a file has its name.
FolderMade makeFolders(const std::string& path);

// The names by which a library that opens files itself, through the C runtime's fopen, finds
// a file and its folder: the bytes of the path on Linux; on Windows the path in the ANSI code
// page, or its short (8.3) form where a character has no place in that code page. An empty
// name: there is none the runtime takes.
struct RuntimeFileNames {
  std::string file;
  std::string folder;
};

// What a library does to fill the file it is given by name: true when the file is complete,
// else false with *err saying why.
using FileWriter = std::function<bool(const RuntimeFileNames& names, std::string* err)>;

// Puts a file that a library writes by name in path's place, as writeFileReplacing does: a
// new empty temporary file is made beside path and write fills it through its names; then the
// file is flushed to disk and renamed over path. When write returns false or a step fails,
// the temporary file is removed, path is untouched, *err says why and the result is false.
bool replaceFileWrittenBy(const std::string& path, const FileWriter& write, std::string* err);
