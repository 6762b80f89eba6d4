// Paths as the program holds them, from the settings to the file system call. On Windows a
// path is UTF-8 text, every character of a UTF-16 name kept (a lone surrogate too), which the
// file functions turn back into UTF-16; on Linux it is the bytes the file system takes. The
// console shows a path only through displayPath.
//   const std::string pages = pathFromGbk(prefixFromASetting);  // or a setting's own text
//   writeFileReplacing(pages + pathFromGbk(code) + ".txt", page, &err);
//   consoleLine(displayPath(pages));
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// GBK text, such as a stock code, as a path: on Windows its characters in UTF-8 (a lead byte
// alone at the end as U+FFFD), on Linux the same bytes.
std::string pathFromGbk(std::string_view gbk);

// A UTF-16 name as a path, in UTF-8 on both platforms.
std::string pathFromUtf16(std::u16string_view name);

// The path in UTF-16, for the wide file functions of Windows.
std::u16string pathToUtf16(std::string_view path);

// The path as the standard library's file functions take it: the bytes on Linux, the
// characters in UTF-16 on Windows.
std::filesystem::path filesystemPath(std::string_view path);

// The path as the console prints it: GBK, with "?" for each character GBK lacks. On Linux
// each name between slashes that is well-formed UTF-8 is read as UTF-8, any other as GBK
// bytes, which stay.
//   displayPath(u8"C:\\Bj\u00F6rn\\ab.txt") == "C:\\Bj?rn\\ab.txt"
std::string displayPath(std::string_view path);

// Whether the path is taken from the working folder: on Linux one that does not begin with
// "/"; on Windows one neither rooted ("\\x", "/x", "\\\\server\\share") nor on a drive
// ("c:x", "c:\\x"). The empty path is not.
bool isRelativePath(std::string_view path);

// The folder of a file's path, up to and with its last separator ("/" on Linux, "/" or "\\"
// on Windows); empty for a bare name.
//   folderOfPath("/opt/epsharvest/epsharvest") == "/opt/epsharvest/"
std::string folderOfPath(std::string_view path);

// The name inside the folder: the folder, the platform's separator unless the folder ends in
// one, and the name. An empty folder gives the name as it is.
std::string joinPath(std::string_view folder, std::string_view name);
