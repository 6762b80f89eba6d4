#include <windows.h>

#include "text/console_title.h"
#include "text/gbk_conversion.h"

namespace {

// The longest title that GetConsoleTitleW gives, in UTF-16 units.
constexpr DWORD kLongestTitle = 32 * 1024;

}  // namespace

ConsoleTitle::ConsoleTitle() {
  std::wstring title(kLongestTitle, L'\0');
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetConsoleTitleW(title.data(), kLongestTitle);
  // Without a console it fails; an empty title is a title too.
  usable_ = length > 0 || GetLastError() == ERROR_SUCCESS;
  title.resize(length < kLongestTitle ? length : 0);
  saved_.assign(title.begin(), title.end());
}

void ConsoleTitle::show(std::string_view gbk) {
  if (!usable_) return;
  const std::u16string title = gbkToUtf16(gbk, CutCharacter::kDrop);
  SetConsoleTitleW(reinterpret_cast<const wchar_t*>(title.c_str()));
  shown_ = true;
}

void ConsoleTitle::restore() {
  if (!shown_) return;
  SetConsoleTitleW(reinterpret_cast<const wchar_t*>(saved_.c_str()));
  shown_ = false;
}
