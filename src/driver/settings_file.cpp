#include "driver/settings_file.h"

#include "text/string_helpers.h"
#include "text/text_file.h"

namespace {

const std::string_view* knownNameOf(std::string_view name,
                                    std::span<const std::string_view> knownNames) {
  for (const std::string_view& known : knownNames) {
    if (equalsIgnoringAsciiCase(name, known)) return &known;
  }
  return nullptr;
}

}  // namespace

SettingsFileLines readSettingsLines(std::string_view text,
                                    std::span<const std::string_view> knownNames) {
  SettingsFileLines lines;
  const std::string plain = fromCrLf(text);
  int lineNumber = 0;
  for (const std::string_view rawLine : splitLines(plain)) {
    ++lineNumber;
    const std::string_view line = trimBlanks(rawLine);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      lines.problems.push_back({lineNumber, SettingsLineFault::kNoEquals});
      continue;
    }
    const std::string_view* name = knownNameOf(trimBlanks(line.substr(0, equals)), knownNames);
    if (!name) {
      lines.problems.push_back({lineNumber, SettingsLineFault::kUnknownName});
      continue;
    }
    lines.values[std::string(*name)] = std::string(trimBlanks(line.substr(equals + 1)));
  }
  return lines;
}
