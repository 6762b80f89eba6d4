/*
 * Compares the whole records file, byte for byte, in both encodings. The same GBK records are used
 * for each, so the UTF-8 case also covers the conversion.
 */
#include "export/records_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines end in CR LF, the header's too, and with no records this is the entire GBK file.
const std::string kHeader = "code,date,author,comment,year,eps1,eps2,eps3\r\n";

TEST(RecordsFileBytes, HeaderThenEachRecordInPrintedFieldOrder) {
  // 点评:利润 and 甲乙证券 in GBK; the comment is cut after the lead byte of 2.8亿's 亿.
  const std::string comment =
      "\xB5\xE3\xC6\xC0:\xC0\xFB\xC8\xF3"
      "2.23,2.8\xD2";
  const std::string house = "\xBC\xD7\xD2\xD2\xD6\xA4\xC8\xAF";
  const std::vector<CodedRecord> records = {
      {"600000", {"2017-09-30", comment, house, "2017", "0.5", "0.7", "0.9"}},
      {"000002", {"2017-08-01", "say \"no\"", "a", "2018", "1.1", "", ""}},
  };
  // The lone lead byte \xD2 is dropped, leaving "2.8". The comma puts that comment in quotes, and
  // quotes inside a field are doubled.
  EXPECT_EQ(recordsFileBytes(records, CsvEncoding::kGbk),
            kHeader + "600000,2017-09-30," + house +
                ",\"\xB5\xE3\xC6\xC0:\xC0\xFB\xC8\xF3"
                "2.23,2.8\",2017,0.5,0.7,0.9\r\n" +
                "000002,2017-08-01,a,\"say \"\"no\"\"\",2018,1.1,,\r\n");
  // Only this encoding begins with the mark EF BB BF; the cut character is dropped here as well.
  EXPECT_EQ(recordsFileBytes(records, CsvEncoding::kUtf8WithMark),
            "\xEF\xBB\xBF" + kHeader +
                "600000,2017-09-30,\xE7\x94\xB2\xE4\xB9\x99\xE8\xAF\x81\xE5\x88\xB8,"
                "\"\xE7\x82\xB9\xE8\xAF\x84:\xE5\x88\xA9\xE6\xB6\xA6"
                "2.23,2.8\","
                "2017,0.5,0.7,0.9\r\n"
                "000002,2017-08-01,a,\"say \"\"no\"\"\",2018,1.1,,\r\n");
  EXPECT_EQ(recordsFileBytes({}, CsvEncoding::kGbk), kHeader);
}

}  // namespace
