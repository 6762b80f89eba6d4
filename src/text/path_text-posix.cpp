#include "text/gbk_conversion.h"
#include "text/path_text.h"

std::string pathFromGbk(std::string_view gbk) { return std::string(gbk); }

std::filesystem::path filesystemPath(std::string_view path) { return std::string(path); }

// Names are bytes here: a user's own folders are most often UTF-8, the program's own texts
// GBK, which is seldom well-formed UTF-8. A path may join both (the program's folder and a
// prefix from a GBK settings file), so each name between slashes is read on its own; no GBK
// character holds the byte of "/".
std::string displayPath(std::string_view path) {
  std::string shown;
  for (size_t from = 0; from <= path.size();) {
    size_t slash = path.find('/', from);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view name = path.substr(from, slash - from);
    shown += isUtf8(name) ? utf8ToGbk(name) : std::string(name);
    if (slash < path.size()) shown += '/';
    from = slash + 1;
  }
  return shown;
}

bool isRelativePath(std::string_view path) { return !path.empty() && path[0] != '/'; }

std::string folderOfPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

std::string joinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return std::string(folder) + (folder.back() == '/' ? "" : "/") + std::string(name);
}
