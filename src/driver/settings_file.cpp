/*
 * Sorts each line of the text into a value, a problem or nothing, and goes on after a bad line.
 * Marks and names are compared in their ASCII form, but the value is cut from the line as typed.
 * The caller's list of names decides which settings exist and how the map's keys are spelled.
 */
#include "driver/settings_file.h"

#include <optional>

#include "text/full_width.h"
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
    // Counted before any skip, so that blank and comment lines keep the numbers true.
    ++lineNumber;
    const std::string_view line = trimWideBlanks(rawLine);
    if (line.empty()) continue;
    const char first = asciiFromFullWidth(line)[0];
    if (first == '#' || first == ';') continue;
    const std::optional<FoundCharacter> equals = findWideOrNarrow(line, '=');
    if (!equals) {
      lines.problems.push_back({lineNumber, SettingsLineFault::kNoEquals});
      continue;
    }
    const std::string nameAsTyped = asciiFromFullWidth(trimWideBlanks(line.substr(0, equals->at)));
    const std::string_view* name = knownNameOf(nameAsTyped, knownNames);
    if (!name) {
      lines.problems.push_back({lineNumber, SettingsLineFault::kUnknownName});
      continue;
    }
    // Assignment lets a later line win; "NAME=" stores an empty value. A full-width "=" is longer
    // than one byte, hence equals->size.
    lines.values[std::string(*name)] =
        std::string(trimWideBlanks(line.substr(equals->at + equals->size)));
  }
  return lines;
}
