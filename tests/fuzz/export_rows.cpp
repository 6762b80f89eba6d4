// Records of any bytes (stock code and the seven fields, each up to a few dozen bytes) as the
// run hands them to the files for spreadsheets and to the history database. The records file,
// in GBK and in UTF-8, reads back with a strict CSV reader to the header and the records'
// fields, each as the encoding gives it (and the UTF-8 file is well-formed); the consensus
// table holds rows of eight fields whose figures are in order, and reads back the same way.
// In the workbook every field is a number shown as it was written, a date of its three
// numbers, or well-formed UTF-8 text. Stored in a database in memory, the records read back
// as its notes, each distinct record once in UTF-8 with its ISO date (records that differ in
// their comment alone are one note, with the comment printed last); the estimates view
// counts the figures that the consensus file counts, and the snapshot's figures are in order.
#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/calendar_dates.h"
#include "export/consensus.h"
#include "export/csv_file.h"
#include "export/decimal_figures.h"
#include "export/field_values.h"
#include "export/records_file.h"
#include "export/workbook_cells.h"
#include "fuzz/fuzz_support.h"
#include "store/run_store.h"
#include "store/sqlite_database.h"
#include "support/csv_reader.h"
#include "text/gbk_conversion.h"

namespace {

using Rows = std::vector<CsvRow>;

constexpr size_t kLongestField = 48;
constexpr size_t kMostRecords = 16;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
const CsvRow kRecordsHeader = {"code", "date", "author", "comment", "year", "eps1", "eps2", "eps3"};
constexpr size_t kConsensusFields = 8;

std::vector<CodedRecord> recordsOf(FuzzedDataProvider& input) {
  std::vector<CodedRecord> records;
  while (input.remaining_bytes() > 0 && records.size() < kMostRecords) {
    CodedRecord coded;
    ReportRecord& record = coded.record;
    for (std::string* field : {&coded.code, &record.date, &record.author, &record.comment,
                               &record.year, &record.eps1, &record.eps2, &record.eps3}) {
      *field = input.ConsumeRandomLengthString(kLongestField);
    }
    records.push_back(std::move(coded));
  }
  return records;
}

// A field as the file holds it: in UTF-8, or in GBK without the half character at its end.
std::string inFile(std::string_view gbk, CsvEncoding encoding) {
  if (encoding == CsvEncoding::kUtf8WithMark) return gbkToUtf8(gbk, CutCharacter::kDrop);
  if (endsInCutCharacter(gbk)) gbk.remove_suffix(1);
  return std::string(gbk);
}

Rows inFile(const Rows& rows, CsvEncoding encoding) {
  Rows converted;
  for (const CsvRow& row : rows) {
    CsvRow& fields = converted.emplace_back();
    for (const std::string& field : row) fields.push_back(inFile(field, encoding));
  }
  return converted;
}

std::string shownRows(const Rows& rows) {
  std::string shown;
  for (const CsvRow& row : rows) shown += showList(row) + "\n";
  return shown;
}

// Whether the bytes are well-formed UTF-8, as glibc's converter reads it.
bool isUtf8(std::string_view bytes) {
  static const iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) std::abort();
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::string in(bytes);
  std::string out(2 * bytes.size() + 2, '\0');
  char* from = in.data();
  size_t left = in.size();
  char* to = out.data();
  size_t room = out.size();
  return iconv(converter, &from, &left, &to, &room) != static_cast<size_t>(-1) && left == 0;
}

void checkReadBack(std::string_view what, std::string_view input, const std::string& bytes,
                   const Rows& rows, CsvEncoding encoding) {
  std::string_view text = bytes;
  if (encoding == CsvEncoding::kUtf8WithMark) {
    if (!text.starts_with(kUtf8Mark)) {
      stopOnDifference(what, input, {"file", bytes}, {"wanted", "a byte-order mark first"});
    }
    text.remove_prefix(kUtf8Mark.size());
    if (!isUtf8(text)) {
      stopOnDifference(what, input, {"file", bytes}, {"wanted", "well-formed UTF-8"});
    }
  }
  const Rows wanted = inFile(rows, encoding);
  Rows readBack;
  if (!readCsv(text, &readBack) || readBack != wanted) {
    stopOnDifference(what, input, {"file", bytes}, {"wanted", shownRows(wanted)});
  }
}

// A figure as the consensus writes it: an optional "-", digits without leading zeros (but
// one 0 before the point), a point and four digits; never "-0.0000".
bool isFigure(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  return point != std::string_view::npos && point > 0 && text.size() - point == 5 &&
         text.find_first_not_of("0123456789.") == std::string_view::npos &&
         text.find('.', point + 1) == std::string_view::npos && (text[0] != '0' || point == 1) &&
         !(negative && text == "0.0000");
}

// a <= b for two such figures.
bool notAbove(std::string_view a, std::string_view b) {
  const bool negativeA = a.starts_with('-');
  const bool negativeB = b.starts_with('-');
  if (negativeA != negativeB) return negativeA;
  if (negativeA) {
    a.remove_prefix(1);
    b.remove_prefix(1);
    std::swap(a, b);
  }
  return a.size() != b.size() ? a.size() < b.size() : a <= b;
}

void checkConsensus(std::string_view input, const Rows& table) {
  if (table.empty() ||
      table.front() != CsvRow{"code", "year", "houses", "mean", "median", "min", "max", "latest"}) {
    stopOnDifference("the consensus header", input, {"table", shownRows(table)},
                     {"wanted", "code,year,houses,mean,median,min,max,latest"});
  }
  for (size_t at = 1; at < table.size(); ++at) {
    const CsvRow& row = table[at];
    const bool sound = row.size() == kConsensusFields && row[2] != "0" && !row[2].empty() &&
                       row[2].find_first_not_of("0123456789") == std::string::npos &&
                       isFigure(row[3]) && isFigure(row[4]) && isFigure(row[5]) &&
                       isFigure(row[6]) && notAbove(row[5], row[3]) && notAbove(row[3], row[6]) &&
                       notAbove(row[5], row[4]) && notAbove(row[4], row[6]);
    if (!sound) {
      stopOnDifference("a consensus row", input, {"row", showList(row)},
                       {"wanted", "houses > 0 and min <= mean, median <= max"});
    }
  }
}

// A note as the database should hold it: the record's eight fields in UTF-8, then its ISO
// date or NULL. A note is its fields but the comment, which is the one printed last.
using NoteRow = std::vector<std::string>;
constexpr size_t kCommentField = 3;

std::vector<NoteRow> wantedNotes(const std::vector<CodedRecord>& records, size_t* estimates) {
  std::vector<NoteRow> notes;
  std::map<NoteRow, size_t> seen;
  *estimates = 0;
  for (const CodedRecord& coded : records) {
    const ReportRecord& r = coded.record;
    NoteRow note;
    for (const std::string* field :
         {&coded.code, &r.date, &r.author, &r.comment, &r.year, &r.eps1, &r.eps2, &r.eps3}) {
      note.push_back(fileText(*field, CsvEncoding::kUtf8WithMark));
    }
    NoteRow identity = note;
    identity.erase(identity.begin() + kCommentField);
    const auto [found, first] = seen.try_emplace(identity, notes.size());
    if (!first) {
      notes[found->second][kCommentField] = note[kCommentField];
      continue;
    }
    const std::optional<std::string> iso = isoDate(note[1]);
    const bool year =
        note[4].size() == 4 && note[4].find_first_not_of("0123456789") == std::string::npos;
    for (size_t figure = 5; figure < 8; ++figure) {
      *estimates += iso && year && plainDecimal(note[figure]);
    }
    note.push_back(iso ? *iso : "NULL");
    notes.push_back(std::move(note));
  }
  return notes;
}

std::string shownNotes(const std::vector<NoteRow>& notes) {
  std::string shown;
  for (const NoteRow& note : notes) shown += showList(note) + "\n";
  return shown;
}

// The rows of a query whose columns are all texts (NULL as "NULL").
bool readRows(Database& db, const char* sql, std::vector<NoteRow>* rows, std::string* err) {
  Statement query;
  if (!query.prepare(db, sql, err)) return false;
  for (;;) {
    const Step step = query.step(err);
    if (step == Step::kFailed) return false;
    if (step == Step::kDone) return true;
    NoteRow& row = rows->emplace_back();
    for (int column = 0; column < query.columnCount(); ++column) {
      row.push_back(query.isNull(column) ? std::string("NULL") : std::string(query.text(column)));
    }
  }
}

void checkHistory(std::string_view input, const std::vector<CodedRecord>& records) {
  Database db;
  std::string err;
  RunToStore run;
  run.startedAt = "2026-12-24T01:52:03Z";
  run.finishedAt = run.startedAt;
  run.asOf = "2026-12-24";
  run.version = "fuzz";
  run.windowDays = 3650;
  if (!db.open(":memory:", OpenFor::kWriting, &err) || !storeRunIn(db, run, records, &err)) {
    stopOnDifference("the store", input, {"error", err}, {"wanted", "stored"});
  }
  size_t estimates = 0;
  const std::vector<NoteRow> wanted = wantedNotes(records, &estimates);
  std::vector<NoteRow> notes;
  std::vector<NoteRow> counted;
  std::vector<NoteRow> snapshot;
  if (!readRows(db,
                "SELECT code, date, house, comment, year, eps1, eps2, eps3, date_iso FROM notes "
                "ORDER BY note_id",
                &notes, &err) ||
      !readRows(db, "SELECT count(*) FROM estimates", &counted, &err) ||
      !readRows(db,
                "SELECT houses > 0 AND min <= mean AND mean <= max AND min <= median AND "
                "median <= max AND (houses > 1 OR stddev IS NULL) AND up + down <= houses "
                "FROM consensus",
                &snapshot, &err)) {
    stopOnDifference("reading the history back", input, {"error", err}, {"wanted", "rows"});
  }
  if (notes != wanted) {
    stopOnDifference("the notes read back", input, {"notes", shownNotes(notes)},
                     {"wanted", shownNotes(wanted)});
  }
  if (counted != std::vector<NoteRow>{{std::to_string(estimates)}}) {
    stopOnDifference("the estimates view", input, {"counted", shownNotes(counted)},
                     {"wanted", std::to_string(estimates)});
  }
  for (const NoteRow& row : snapshot) {
    if (row != NoteRow{"1"}) {
      stopOnDifference("a snapshot row", input, {"rows", shownNotes(snapshot)},
                       {"wanted", "houses > 0, min <= mean, median <= max, no stddev of one"});
    }
  }
}

// A plain decimal as a spreadsheet shows it: without the leading zeros of its whole part.
std::string withoutLeadingZeros(std::string_view text) {
  std::string shown;
  if (text.starts_with('-')) {
    shown = "-";
    text.remove_prefix(1);
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.remove_prefix(1);
  return shown + std::string(text);
}

std::string shownDate(const CalendarDate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

std::string datePartsOf(std::string_view text) {
  std::string parts;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t dash = rest.find('-');
    std::string_view part = rest.substr(0, dash);
    while (part.size() > 1 && part[0] == '0') part.remove_prefix(1);
    parts += std::string(part) + (dash == std::string_view::npos ? "" : "-");
    rest.remove_prefix(dash == std::string_view::npos ? rest.size() : dash + 1);
  }
  return parts;
}

void checkCells(std::string_view input, const CsvRow& fields, const std::vector<Cell>& cells) {
  if (cells.size() != fields.size()) {
    stopOnDifference("the count of cells", input, {"fields", showList(fields)},
                     {"cells", std::to_string(cells.size())});
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    const std::string& field = fields[i];
    std::string got;
    std::string wanted;
    if (cell.kind == CellKind::kNumber) {
      char shown[128];
      const auto [end, error] = std::to_chars(shown, shown + sizeof shown, cell.number,
                                              std::chars_format::fixed, cell.decimals);
      got = error == std::errc() ? std::string(shown, end) : "<too long>";
      wanted = withoutLeadingZeros(field);
    } else if (cell.kind == CellKind::kDate) {
      got = shownDate(cell.date);
      wanted = datePartsOf(field);
    } else if (cell.kind == CellKind::kText) {
      const std::string text = cellText(cell.text);
      got = isUtf8(text) && cell.text == field ? "well-formed" : text;
      wanted = "well-formed";
    } else {
      got = field;
    }
    if (got != wanted) {
      stopOnDifference("a workbook cell", input, {"cell", got}, {"field", field});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider provider(data, size);
  const std::vector<CodedRecord> records = recordsOf(provider);

  Rows rows = {kRecordsHeader};
  for (const CodedRecord& coded : records) {
    const ReportRecord& r = coded.record;
    rows.push_back({coded.code, r.date, r.author, r.comment, r.year, r.eps1, r.eps2, r.eps3});
  }
  for (const CsvEncoding encoding : {CsvEncoding::kGbk, CsvEncoding::kUtf8WithMark}) {
    checkReadBack("the records file", input, recordsFileBytes(records, encoding), rows, encoding);
  }
  for (size_t i = 0; i < records.size(); ++i)
    checkCells(input, rows[i + 1], recordCells(records[i]));

  for (const CsvEncoding encoding : {CsvEncoding::kGbk, CsvEncoding::kUtf8WithMark}) {
    const Rows table = consensusTable(records, encoding);
    checkConsensus(input, table);
    checkReadBack("the consensus file", input, csvFileBytes(table, encoding), table, encoding);
    if (encoding != CsvEncoding::kUtf8WithMark) continue;
    // The workbook's consensus, whose text is Unicode.
    for (size_t i = 1; i < table.size(); ++i) {
      checkCells(input, table[i], consensusCells(table[i]));
    }
  }
  checkHistory(input, records);
  return 0;
}
