// Comma-separated files for spreadsheets and pandas: rows of GBK fields written as RFC 4180
// text, in UTF-8 with a byte-order mark (what Excel, LibreOffice and pandas' "utf-8-sig"
// take without being told) or in GBK bytes like the console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/csv_rows.h"

enum class CsvEncoding { kUtf8WithMark, kGbk };

// A GBK field without a lead byte standing alone at its end, the half character that a cut
// at a byte count leaves, which the file drops in either encoding.
//   withoutCutCharacter("2017\xC4") == "2017"
std::string_view withoutCutCharacter(std::string_view gbk);

// A GBK field as the file holds it, before any quoting: withoutCutCharacter, then converted
// to the encoding. In UTF-8 every other byte sequence that is not GBK becomes U+FFFD; in GBK
// the bytes stay as they are.
//   fileText("\xC4\xEA\xC4", CsvEncoding::kGbk) == "\xC4\xEA"
std::string fileText(std::string_view gbk, CsvEncoding encoding);

// What the file starts with: the byte-order mark EF BB BF in UTF-8, nothing in GBK.
std::string csvFileStart(CsvEncoding encoding);

// Appends one row of GBK fields. Each field becomes its fileText and only then is quoted as
// csvRow does, so no converted byte can break the row.
//   appendCsvFileRow({"a,b", "\xC4\xEA\xC4"}, CsvEncoding::kGbk, &bytes)
//   appends "\"a,b\",\xC4\xEA\r\n"
void appendCsvFileRow(const CsvRow& row, CsvEncoding encoding, std::string* bytes);

// A whole file: csvFileStart, then every row through appendCsvFileRow.
std::string csvFileBytes(const std::vector<CsvRow>& rows, CsvEncoding encoding);
