/*
 * Flattens a query's rows to strings; the path overload opens the file and hands over to the
 * other. A failure midway discards the rows already gathered, leaving only the error.
 */
#include "support/database_rows.h"

#include <filesystem>

#include "support/program_run.h"

std::vector<std::string> rowsOf(Database& db, const std::string& sql) {
  std::string err;
  Statement query;
  if (!query.prepare(db, sql, &err)) return {"error: " + err};
  std::vector<std::string> rows;
  for (;;) {
    const Step step = query.step(&err);
    if (step == Step::kFailed) return {"error: " + err};
    if (step == Step::kDone) return rows;
    std::string row;
    for (int column = 0; column < query.columnCount(); ++column) {
      if (column > 0) row += "|";
      // NULL is tested first so that it differs from empty text: 1, NULL and '' give "1|NULL|".
      row += query.isNull(column) ? std::string("NULL") : std::string(query.text(column));
    }
    rows.push_back(std::move(row));
  }
}

std::vector<std::string> rowsOf(const std::string& path, const std::string& sql) {
  if (!std::filesystem::exists(nativePath(path))) return {"error: no file " + path};
  Database db;
  std::string err;
  if (!db.open(path, OpenFor::kWriting, &err)) return {"error: " + err};
  return rowsOf(db, sql);
}
