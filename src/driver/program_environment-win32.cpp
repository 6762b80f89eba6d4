#include <cstdlib>
#include <string>

#include "driver/program_environment.h"
#include "text/gbk_conversion.h"

const char* ProgramEnvironment::lookup(const char* name) {
  const std::string_view ascii(name);
  const std::wstring wideName(ascii.begin(), ascii.end());
  const wchar_t* value = _wgetenv(wideName.c_str());
  if (!value) return nullptr;
  const std::wstring_view wide(value);
  std::string& kept = values_[name];
  kept = utf16ToGbk(std::u16string(wide.begin(), wide.end()));
  return kept.c_str();
}
