// A note's fields as the history keeps them: the record's texts in UTF-8, converted as the
// records file converts them, and its date in ISO form where it is a real calendar date.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "decode/report_record.h"

struct NoteFields {
  // code, date, house, comment, year, eps1, eps2, eps3
  std::array<std::string, 8> utf8;
  std::optional<std::string> dateIso;
};

// The fields of a record found under the code (already UTF-8).
NoteFields noteFieldsOf(std::string codeUtf8, const ReportRecord& record);

// GBK text as the history keeps it.
std::string historyText(const std::string& gbk);
