// The rows a query gives, as text, for tests that compare what a database holds: each row
// its columns joined by "|", NULL written as NULL, numbers as SQLite writes them ("0.65").
#pragma once

#include <string>
#include <vector>

#include "store/sqlite_database.h"

// The rows, or one row "error: " + SQLite's message when the query fails.
std::vector<std::string> rowsOf(Database& db, const std::string& sql);

// The same from the database file at path, which must be there, opened as a user's tool opens
// it: for reading and writing, so that it recovers what a program ended by force left.
std::vector<std::string> rowsOf(const std::string& path, const std::string& sql);
