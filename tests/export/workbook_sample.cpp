// Writes the workbook that tests/export/workbook_check.py reads back with openpyxl: the built
// program runs against a loopback server over generated pages and a hand-made page, keeps the
// run in a history database and writes workbook-sample/盈利预测.xlsx in the working folder;
// beside it go the records and the consensus as decoded here from the same pages, and the
// recent revisions as the history holds them, as UTF-8 CSV files, for the check to compare
// cell for cell. The Windows build runs it under Wine, and the check on the machine itself.
// Usage: epsharvest_workbook_sample (exit status 0 when the run went as it should)
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "decode/item_decoder.h"
#include "driver/wall_clock.h"
#include "export/calendar_dates.h"
#include "export/consensus.h"
#include "export/csv_file.h"
#include "export/records_file.h"
#include "store/recent_revisions.h"
#include "support/database_rows.h"
#include "support/loopback_server.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "text/path_text.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kFolderName = "workbook-sample";
// Commas and quotes, a comment that begins with "=", a short date, a date that is no day,
// text that a spreadsheet would read as an escape, a control character, a date longer than a
// cell holds, and a loss.
const std::vector<std::string> kHandMadeNotes = {
    "1.业内点评】【2017-09-30】【出处】甲,乙证券丙丁科技(000002)点评:\"Q3\"业绩,超预期，"
    "预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级",
    "2.业内点评】【2017-9-28】【出处】子丑证券丙丁科技(000002)=HYPERLINK(\"http://example.com\","
    "\"x\")业绩持续超预期，预计2017-2018年EPS分别为1.12元、1.35元，维持买入评级",
    "3.业内点评】【2018-02-31】【出处】寅卯研究丙丁科技(000002)点评:_x0041_业绩\x01超预期，"
    "预计2018-2020年EPS分别为0.60元、0.75元和0.90元，维持买入评级",
    "4.业内点评】【" + std::string(40000, '2') +
        "-1-1】【出处】辰巳证券丙丁科技(000002)点评:"
        "业绩超预期，预计2018-2019年EPS分别为0.61元、0.76元，维持买入评级",
    "5.业内点评】【2018-03-01】【出处】午未证券丙丁科技(000002)点评:亏损收窄，"
    "预计2018-2019年EPS分别为-0.16元、0.05元，维持买入评级",
};
const std::vector<std::string> kGeneratedCodes = {"000549", "006923", "600000",
                                                  "300001", "002001", "601318"};

// A house that raises one year and cuts the next three days ago, after a note of two months
// ago: the revisions of the last four weeks.
std::vector<std::string> revisingNotes() {
  const std::string today = wallTimeNow().localDate;
  const std::string recent = daysBefore(today, 3);
  const std::string year = recent.substr(0, 4);
  const std::string next = std::to_string(std::stoi(year) + 1);
  const std::string years = "预计" + year + "-" + next + "年EPS分别为";
  return {"6.业内点评】【" + daysBefore(today, 60) +
              "】【出处】申酉证券丙丁科技(000002)点评:首次覆盖，" + years +
              "0.50元、0.70元，给予增持评级",
          "7.业内点评】【" + recent + "】【出处】申酉证券丙丁科技(000002)点评:订单饱满，" + years +
              "0.55元、0.65元，维持增持评级"};
}

std::string handMadePage() {
  std::string page;
  for (const std::string& note : kHandMadeNotes) page += note + "\n" + kSeparatorLine + "\n";
  for (const std::string& note : revisingNotes()) page += note + "\n" + kSeparatorLine + "\n";
  return page;
}

std::string figureText(double figure) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", figure);
  return text;
}

// The revisions sheet as the history gives it, figures in full.
std::vector<CsvRow> revisionRows(const std::vector<RevisionRow>& revisions) {
  std::vector<CsvRow> rows = {{"code", "house", "fiscal_year", "date_iso", "prev_date_iso",
                               "prev_eps", "eps", "change", "direction"}};
  for (const RevisionRow& r : revisions) {
    const char* direction = r.direction == RevisionDirection::kUp     ? "上调"
                            : r.direction == RevisionDirection::kDown ? "下调"
                                                                      : "维持";
    rows.push_back({r.code, r.house, std::to_string(r.fiscalYear), r.dateIso, r.prevDateIso,
                    figureText(r.prevEps), figureText(r.eps), figureText(r.change), direction});
  }
  return rows;
}

// The records the run accepts, decoded here from the stored pages in list order.
std::vector<CodedRecord> decodedRecords(const std::string& folder,
                                        const std::vector<std::string>& codes) {
  std::vector<CodedRecord> records;
  for (const std::string& code : codes) {
    const std::vector<std::string> lines = readTextLines(folder + "/stk" + code + ".txt");
    for (const std::string& item : splitItems(lines, "────")) {
      CodedRecord coded{code, {}};
      if (decodeGEXX(coded.record, item).size() < 2) records.push_back(coded);
    }
  }
  return records;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "workbook sample: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main() {
  const std::filesystem::path native = std::filesystem::current_path() / kFolderName;
  std::filesystem::remove_all(native);
  std::filesystem::create_directory(native);
  const std::string folder = native.string();

  std::map<std::string, std::string> pages;
  for (size_t n = 0; n < kGeneratedCodes.size(); ++n) {
    pages[kGeneratedCodes[n]] = generatePage(40, 2000 + n);
  }
  pages["000002"] = handMadePage();
  std::vector<std::string> codes = kGeneratedCodes;
  codes.insert(codes.begin() + 1, "000002");
  std::string codeList;
  for (const std::string& code : codes) codeList += code + "\r\n";
  writeBytes(folder + "/codes.txt", codeList);

  LoopbackServer server([&pages](const std::string& head) {
    const auto found = pages.find(requestedCode(head));
    return found == pages.end() ? notFoundReply() : pageReply(found->second);
  });
  const std::string history = folder + "/history.db";
  const ProgramRun done =
      runProgram(folder, {{"EPSHARVEST_CODES", folder + "/codes.txt"},
                          {"EPSHARVEST_PAGES", folder + "/stk"},
                          {"EPSHARVEST_HOST", server.host()},
                          {"EPSHARVEST_XLSX", folder + pathFromGbk("/盈利预测.xlsx")},
                          {"EPSHARVEST_DB", history},
                          {"no_proxy", "127.0.0.1"}});
  if (done.exitStatus != 0 || !errorsBesideSummary(done.errors).empty()) {
    return fail("the program ended with status " + std::to_string(done.exitStatus) + ": " +
                done.errors);
  }
  size_t stored = 0;
  for (size_t at = 0; (at = done.output.find("抓取成功!", at)) != std::string::npos; ++at) ++stored;
  if (stored != codes.size()) return fail("not every page was downloaded");

  // Written with the files' own writers, so that only the workbook is under test.
  const std::vector<CodedRecord> records = decodedRecords(folder, codes);
  std::string err;
  const std::vector<std::string> asOf = rowsOf(history, "SELECT as_of FROM runs");
  std::vector<RevisionRow> revisions;
  Database db;
  if (asOf.size() != 1 || !db.open(history, OpenFor::kWriting, &err) ||
      !readRecentRevisions(db, asOf.front(), &revisions, &err)) {
    return fail("no history: " + err);
  }
  if (revisions.size() != 2) return fail("not the two revisions of the hand-made page");
  if (!writeFileReplacing(folder + "/expected-records.csv",
                          recordsFileBytes(records, CsvEncoding::kUtf8WithMark), &err) ||
      !writeFileReplacing(folder + "/expected-consensus.csv",
                          csvFileBytes(consensusTable(records, CsvEncoding::kUtf8WithMark),
                                       CsvEncoding::kUtf8WithMark),
                          &err) ||
      !writeFileReplacing(folder + "/expected-revisions.csv",
                          csvFileBytes(revisionRows(revisions), CsvEncoding::kUtf8WithMark),
                          &err)) {
    return fail(err);
  }
  return 0;
}
