/*
 * Paths stay UTF-8 and become UTF-16 only for the file system or on the way to console GBK;
 * splitting and joining compare single bytes, which works because no multibyte UTF-8 character
 * contains an ASCII byte.
 */
#include "text/gbk_conversion.h"
#include "text/path_text.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string pathFromGbk(std::string_view gbk) { return gbkToUtf8(gbk, CutCharacter::kReplace); }

std::filesystem::path filesystemPath(std::string_view path) { return pathToUtf16(path); }

std::string displayPath(std::string_view path) { return utf16ToGbk(pathToUtf16(path)); }

bool isRelativePath(std::string_view path) {
  if (path.empty() || isSeparator(path[0])) return false;
  // The size test must come first, so that "c" alone never has path[1] read.
  return !(path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':');
}

std::string folderOfPath(std::string_view path) {
  // Whichever separator comes last counts: "c:\\a/b.txt" gives "c:\\a/".
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? "" : std::string(path.substr(0, separator + 1));
}

std::string joinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return std::string(folder) + (isSeparator(folder.back()) ? "" : "\\") + std::string(name);
}
