/*
 * Checks how rows of GBK fields become the bytes of a CSV file in either encoding. One test
 * appends single rows, where conversion and quoting meet; the other builds whole files, where the
 * mark and the row ends matter.
 */
#include "export/csv_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The UTF-8 byte order mark.
const std::string kMark = "\xEF\xBB\xBF";

struct Case {
  std::string name;
  CsvRow row;        // GBK fields, written with their bytes spelled out
  std::string utf8;  // the row in the UTF-8 file
  std::string gbk;   // the row in the GBK file
};

// Pairing runs from the left of each field: in a, C4, C4, C4 the first two high bytes form a
// character and the third, left without a partner, is dropped. This happens before the row is
// joined, as otherwise a cut lead byte would stand next to the comma or closing quote that follows
// it.
TEST(AppendCsvFileRow, ConvertsEachFieldThenQuotes) {
  const Case cases[] = {
      {"ascii", {"600000", "0.5", ""}, "600000,0.5,\r\n", "600000,0.5,\r\n"},
      {"year and box-drawing separator",
       {"2017\xC4\xEA", "\xA9\xA4\xA9\xA4"},
       "2017\xE5\xB9\xB4,\xE2\x94\x80\xE2\x94\x80\r\n",
       "2017\xC4\xEA,\xA9\xA4\xA9\xA4\r\n"},
      {"second byte 0x5C is no backslash",
       {"\xD5\x5C,"},
       "\"\xE8\xAA\xA0,\"\r\n",
       "\"\xD5\x5C,\"\r\n"},
      {"0x80 is the euro sign", {"\x80"}, "\xE2\x82\xAC\r\n", "\x80\r\n"},
      {"comma and quotes", {"a,\"b\""}, "\"a,\"\"b\"\"\"\r\n", "\"a,\"\"b\"\"\"\r\n"},
      {"a field cut after a lead byte loses it, wherever the field stands",
       {"\xC4\xEA\xC4", "\xC4", "x,\xC4"},
       "\xE5\xB9\xB4,,\"x,\"\r\n",
       "\xC4\xEA,,\"x,\"\r\n"},
      {"a lead byte paired from the left is no cut character",
       {"\xC4\xC4", "a\xC4\xC4\xC4"},
       "\xE5\x93\xAA,a\xE5\x93\xAA\r\n",
       "\xC4\xC4,a\xC4\xC4\r\n"},
      {"other bad bytes: U+FFFD in UTF-8, kept in GBK",
       {"a\xFF", "\xC4 x", "\xC4\x7F"},
       "a\xEF\xBF\xBD,\xEF\xBF\xBD x,\xEF\xBF\xBD\x7F\r\n",
       "a\xFF,\xC4 x,\xC4\x7F\r\n"},
      {"a lead byte before a quote cannot swallow it",
       {"\xC4\"x"},
       "\"\xEF\xBF\xBD\"\"x\"\r\n",
       "\"\xC4\"\"x\"\r\n"},
      {"nul and line ends", {"a\0b"s, "1\r\n2"}, "a\0b,\"1\r\n2\"\r\n"s, "a\0b,\"1\r\n2\"\r\n"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text already in the output must survive, since rows are appended and not assigned.
    std::string utf8 = "earlier\n";
    appendCsvFileRow(c.row, CsvEncoding::kUtf8WithMark, &utf8);
    EXPECT_EQ(utf8, "earlier\n" + c.utf8);
    std::string gbk;
    appendCsvFileRow(c.row, CsvEncoding::kGbk, &gbk);
    EXPECT_EQ(gbk, c.gbk);
  }
}

// A file without rows still has its mark in UTF-8, and is empty in GBK.
TEST(CsvFileBytes, MarkOnlyInUtf8EveryRowEndsInCrLf) {
  EXPECT_EQ(csvFileBytes({{"a"}}, CsvEncoding::kUtf8WithMark), kMark + "a\r\n");
  EXPECT_EQ(csvFileBytes({}, CsvEncoding::kUtf8WithMark), kMark);
  EXPECT_EQ(csvFileBytes({}, CsvEncoding::kGbk), "");
  EXPECT_EQ(csvFileBytes({{"a", "b"}, {"c"}}, CsvEncoding::kGbk), "a,b\r\nc\r\n");
}

}  // namespace
