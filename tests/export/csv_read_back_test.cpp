// Rows written by csvRow and read back by the tests' strict RFC 4180 reader, which the
// end-to-end tests use on the program's files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/csv_rows.h"
#include "support/csv_reader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(ReadCsv, ReadsQuotedAndPlainFieldsAndRefusesBrokenText) {
  struct Case {
    std::string text;
    bool ok;
    Rows rows;
  };
  const Case cases[] = {
      {"", true, {}},
      {"\r\n", true, {{""}}},
      {"a,,b\r\n,\r\n", true, {{"a", "", "b"}, {"", ""}}},
      {"\"a,\"\"b\"\"\r\nc\",d\r\n", true, {{"a,\"b\"\r\nc", "d"}}},
      {"a,b", false, {}},         // no CR LF after the last row
      {"a\nb\r\n", false, {}},    // bare LF
      {"a\rb\r\n", false, {}},    // bare CR
      {"a\"b\r\n", false, {}},    // quote in a plain field
      {"\"a\"b\r\n", false, {}},  // bytes after the closing quote
      {"\"a\r\n", false, {}},     // unterminated quote
      {"a\r\n\"", false, {}},     // unterminated quote in the last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Rows rows;
    EXPECT_EQ(readCsv(c.text, &rows), c.ok);
    if (c.ok) {
      EXPECT_EQ(rows, c.rows);
    }
  }
}

// Fields of any bytes, weighted towards the ones that need quoting, come back unchanged.
TEST(ReadCsv, GivesBackWhatCsvRowWrote) {
  const std::string bytes = std::string(",\"\r\na \0\xC4\xEA\xFF", 11);
  uint64_t state = 42;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<size_t>(state >> 33);
  };
  for (int round = 0; round < 2000; ++round) {
    Rows rows(1 + next() % 4);
    std::string text;
    for (auto& row : rows) {
      row.resize(1 + next() % 5);
      for (std::string& field : row) {
        const size_t length = next() % 8;
        for (size_t i = 0; i < length; ++i) field.push_back(bytes[next() % bytes.size()]);
      }
      text += csvRow(row);
    }
    Rows readBack;
    ASSERT_TRUE(readCsv(text, &readBack)) << text;
    ASSERT_EQ(readBack, rows) << text;
  }
}

}  // namespace
