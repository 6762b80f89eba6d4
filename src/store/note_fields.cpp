/*
 * Builds a note's UTF-8 texts from an already converted code and a record's GBK fields, then
 * derives the ISO date.
 */
#include "store/note_fields.h"

#include "export/calendar_dates.h"
#include "export/csv_file.h"

std::string historyText(const std::string& gbk) {
  return fileText(gbk, CsvEncoding::kUtf8WithMark);
}

NoteFields noteFieldsOf(std::string codeUtf8, const ReportRecord& record) {
  NoteFields fields;
  fields.utf8[0] = std::move(codeUtf8);
  // NoteStore::store binds utf8[i] to parameter i + 1, so this order must match kStoreNote: eps3,
  // texts[6], goes to utf8[7] and ?8.
  const std::array<const std::string*, 7> texts = {&record.date, &record.author, &record.comment,
                                                   &record.year, &record.eps1,   &record.eps2,
                                                   &record.eps3};
  for (size_t i = 0; i < texts.size(); ++i) fields.utf8[i + 1] = historyText(*texts[i]);
  // Must follow the loop, which fills utf8[1] with the date.
  fields.dateIso = isoDate(fields.utf8[1]);
  return fields;
}
