// Writes the workbooks that tests/export/workbook_check.py reads back with openpyxl: a history
// database gets twelve earlier evenings, one every three days, of the pages as they stood
// then; then the built program runs against a loopback server over those pages as they stand
// today (generated pages, hand-made ones, notes added since and one dropped), keeps the run
// in the database and writes workbook-sample/盈利预测.xlsx in the working folder, and a second
// run without the database writes workbook-sample/without-history.xlsx. Beside them go the
// records and their own consensus as decoded here from the same pages, and the recent
// revisions as the history holds them, as UTF-8 CSV files, for the check to compare cell for
// cell; the check reads the rest from the database. The Windows build runs it under Wine, and
// the check on the machine itself.
// Usage: epsharvest_workbook_sample (exit status 0 when the run went as it should)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "decode/item_decoder.h"
#include "driver/wall_clock.h"
#include "export/calendar_dates.h"
#include "export/consensus.h"
#include "export/csv_file.h"
#include "export/records_file.h"
#include "store/recent_revisions.h"
#include "store/run_store.h"
#include "support/database_rows.h"
#include "support/loopback_server.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "text/path_text.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kFolderName = "workbook-sample";
constexpr std::string_view kChartsSetting = "3";
constexpr int kEarlierEvenings = 12;
constexpr int kDaysBetweenEvenings = 3;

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
// The codes whose consensus moves over the evenings, listed first so that they get the charts.
const std::vector<std::string> kMovingCodes = {"600519", "000858", "300750"};

// A note that the decoder accepts, of a house on a day, for this year (or the next) and the
// one after.
struct Note {
  std::string code;
  std::string date;  // YYYY-MM-DD
  std::string house;
  std::string first;     // the figure of the first year
  std::string second;    // and of the year after
  bool dropped = false;  // shown by the earlier evenings' pages, gone from today's
  int yearsAhead = 0;    // of the first year
};

std::string noteText(const Note& note, int number) {
  const int year = std::stoi(wallTimeNow().localDate.substr(0, 4)) + note.yearsAhead;
  return std::to_string(number) + ".业内点评】【" + note.date + "】【出处】" + note.house +
         "丙丁科技(" + note.code + ")点评:订单饱满，预计" + std::to_string(year) + "-" +
         std::to_string(year + 1) + "年EPS分别为" + note.first + "元、" + note.second +
         "元，维持增持评级";
}

std::string twoDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Days before today.
std::string daysAgo(int days) { return daysBefore(wallTimeNow().localDate, days); }

// The notes of the moving codes, newest first on each page:
// - 600519: three houses taking turns every four days for 48 days, each figure a little above
//   the one before; and four houses whose latest revision is one of the pairs the check
//   looks for (0.30 to 0.03, -0.16 to 0.20, 1.00 to 1.00, 0.00 to 0.5), the later two days ago;
// - 000858: two houses from 20 days ago on, so that the earlier evenings have no consensus;
//   one note of 25 days ago that today's page no longer shows;
// - 300750: a single note of 190 days ago, which the window of 180 days lets go after the
//   first evenings, and one of today for the year after.
std::vector<Note> movingNotes() {
  std::vector<Note> notes;
  const char* houses[] = {"甲乙证券", "丙丁证券", "戊己证券"};
  for (int k = 0; k < 12; ++k) {
    notes.push_back({"600519", daysAgo(48 - 4 * k), houses[k % 3], twoDecimals(1.00 + 0.01 * k),
                     twoDecimals(1.20 + 0.02 * k)});
  }
  const std::pair<const char*, const char*> pairs[] = {
      {"0.30", "0.03"}, {"-0.16", "0.20"}, {"1.00", "1.00"}, {"0.00", "0.5"}};
  const char* pairHouses[] = {"庚辛证券", "壬癸证券", "子丑证券", "寅卯证券"};
  for (int k = 0; k < 4; ++k) {
    notes.push_back({"600519", daysAgo(40), pairHouses[k], pairs[k].first, "1.50"});
    notes.push_back({"600519", daysAgo(2), pairHouses[k], pairs[k].second, "1.50"});
  }
  for (int k = 0; k < 5; ++k) {
    notes.push_back({"000858", daysAgo(20 - 4 * k), houses[k % 2], twoDecimals(2.00 - 0.05 * k),
                     twoDecimals(2.50 - 0.03 * k)});
  }
  notes.push_back({"000858", daysAgo(25), "辰巳证券", "2.40", "2.90", true});
  notes.push_back({"300750", daysAgo(190), "午未证券", "3.10", "3.60"});
  notes.push_back({"300750", daysAgo(0), "申酉证券", "3.80", "4.00", false, 1});
  return notes;
}

// The page of a moving code as it stood on asOf (every note dated by then) or, with none,
// as it stands today.
std::string movingPage(const std::string& code, const std::optional<std::string>& asOf) {
  std::vector<const Note*> shown;
  const std::vector<Note> notes = movingNotes();
  for (const Note& note : notes) {
    if (note.code != code || (asOf ? note.date > *asOf : note.dropped)) continue;
    shown.push_back(&note);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Note* a, const Note* b) { return a->date > b->date; });
  std::string page;
  int number = 1;
  for (const Note* note : shown) page += noteText(*note, number++) + "\n" + kSeparatorLine + "\n";
  return page;
}

// A house that raises one year and cuts the next three days ago, after a note of two months
// ago: the revisions of the last four weeks; on the page of asOf only what was dated by then.
std::vector<std::string> revisingNotes(const std::optional<std::string>& asOf) {
  const std::string recent = daysAgo(3);
  const std::string year = recent.substr(0, 4);
  const std::string next = std::to_string(std::stoi(year) + 1);
  const std::string years = "预计" + year + "-" + next + "年EPS分别为";
  std::vector<std::string> notes = {"6.业内点评】【" + daysAgo(60) +
                                    "】【出处】申酉证券丙丁科技(000002)点评:首次覆盖，" + years +
                                    "0.50元、0.70元，给予增持评级"};
  if (!asOf || recent <= *asOf) {
    notes.insert(notes.begin(), "7.业内点评】【" + recent +
                                    "】【出处】申酉证券丙丁科技(000002)点评:订单饱满，" + years +
                                    "0.55元、0.65元，维持增持评级");
  }
  return notes;
}

std::string handMadePage(const std::optional<std::string>& asOf) {
  std::string page;
  for (const std::string& note : kHandMadeNotes) page += note + "\n" + kSeparatorLine + "\n";
  for (const std::string& note : revisingNotes(asOf)) page += note + "\n" + kSeparatorLine + "\n";
  return page;
}

// The records of a page, as the run decodes them.
std::vector<CodedRecord> pageRecords(const std::string& code, const std::string& page) {
  std::vector<CodedRecord> records;
  for (const std::string& item : splitItems(trimmedLines(page), "────")) {
    CodedRecord coded{code, {}};
    if (decodeGEXX(coded.record, item).size() < 2) records.push_back(coded);
  }
  return records;
}

// Every listed code's page as it stood on asOf, or as it stands today.
std::map<std::string, std::string> pagesOn(const std::optional<std::string>& asOf) {
  std::map<std::string, std::string> pages;
  for (size_t n = 0; n < kGeneratedCodes.size(); ++n) {
    pages[kGeneratedCodes[n]] = generatePage(40, 2000 + n);
  }
  pages["000002"] = handMadePage(asOf);
  for (const std::string& code : kMovingCodes) pages[code] = movingPage(code, asOf);
  return pages;
}

// The code list: the moving codes first, a hand-made page, the generated ones, and one code
// listed twice.
std::vector<std::string> listedCodes() {
  std::vector<std::string> codes = kMovingCodes;
  codes.push_back("000002");
  codes.insert(codes.end(), kGeneratedCodes.begin(), kGeneratedCodes.end());
  codes.push_back(kMovingCodes.front());
  return codes;
}

// The earlier evenings, each stored as a run of that day over the pages as they stood then.
bool storeEarlierEvenings(const std::string& history, const std::vector<std::string>& codes,
                          std::string* err) {
  for (int evening = kEarlierEvenings; evening >= 1; --evening) {
    const std::string asOf = daysAgo(evening * kDaysBetweenEvenings);
    const std::map<std::string, std::string> pages = pagesOn(asOf);
    RunToStore run;
    run.startedAt = asOf + "T12:00:00Z";
    run.finishedAt = asOf + "T12:05:00Z";
    run.asOf = asOf;
    run.counts.codes = static_cast<int64_t>(codes.size());
    run.version = "sample";
    std::vector<CodedRecord> records;
    for (const std::string& code : codes) {
      const std::vector<CodedRecord> ofPage = pageRecords(code, pages.at(code));
      records.insert(records.end(), ofPage.begin(), ofPage.end());
      run.pages.push_back({.code = code,
                           .outcome = PageOutcome::kDownloaded,
                           .notesAccepted = static_cast<int64_t>(ofPage.size())});
    }
    run.counts.notesAccepted = static_cast<int64_t>(records.size());
    if (!storeRun(history, run, records, err)) return false;
  }
  return true;
}

std::vector<CsvRow> revisionRows(const std::vector<RevisionRow>& revisions) {
  std::vector<CsvRow> rows = {{"code", "house", "fiscal_year", "prev_date_iso", "prev_eps",
                               "date_iso", "eps", "direction"}};
  for (const RevisionRow& r : revisions) {
    const char* direction = r.direction == RevisionDirection::kUp     ? "上调"
                            : r.direction == RevisionDirection::kDown ? "下调"
                                                                      : "维持";
    rows.push_back({r.code, r.house, std::to_string(r.fiscalYear), r.prevDateIso, r.prevFigure,
                    r.dateIso, r.figure, direction});
  }
  return rows;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "workbook sample: %s\n", why.c_str());
  return 1;
}

size_t downloads(const std::string& output) {
  size_t stored = 0;
  for (size_t at = 0; (at = output.find("抓取成功!", at)) != std::string::npos; ++at) ++stored;
  return stored;
}

}  // namespace

int main() {
  const std::filesystem::path native = std::filesystem::current_path() / kFolderName;
  std::filesystem::remove_all(native);
  std::filesystem::create_directory(native);
  const std::string folder = native.string();

  const std::vector<std::string> codes = listedCodes();
  std::string codeList;
  for (const std::string& code : codes) codeList += code + "\r\n";
  writeBytes(folder + "/codes.txt", codeList);

  const std::string history = folder + "/history.db";
  std::string err;
  if (!storeEarlierEvenings(history, codes, &err)) return fail("earlier evenings: " + err);

  const std::map<std::string, std::string> pages = pagesOn(std::nullopt);
  LoopbackServer server([&pages](const std::string& head) {
    const auto found = pages.find(requestedCode(head));
    return found == pages.end() ? notFoundReply() : pageReply(found->second);
  });
  const std::map<std::string, std::string> settings = {{"EPSHARVEST_CODES", folder + "/codes.txt"},
                                                       {"EPSHARVEST_PAGES", folder + "/stk"},
                                                       {"EPSHARVEST_HOST", server.host()},
                                                       {"no_proxy", "127.0.0.1"}};
  std::map<std::string, std::string> withHistory = settings;
  withHistory["EPSHARVEST_XLSX"] = folder + pathFromGbk("/盈利预测.xlsx");
  withHistory["EPSHARVEST_DB"] = history;
  withHistory["EPSHARVEST_XLSX_CHARTS"] = std::string(kChartsSetting);
  std::map<std::string, std::string> withoutHistory = settings;
  withoutHistory["EPSHARVEST_XLSX"] = folder + "/without-history.xlsx";
  for (const auto* environment : {&withHistory, &withoutHistory}) {
    const ProgramRun done = runProgram(folder, *environment);
    if (done.exitStatus != 0 || !errorsBesideSummary(done.errors).empty()) {
      return fail("the program ended with status " + std::to_string(done.exitStatus) + ": " +
                  done.errors);
    }
    if (downloads(done.output) != codes.size()) return fail("not every page was downloaded");
  }

  // Written with the files' own writers, so that only the workbook is under test.
  std::vector<CodedRecord> records;
  for (const std::string& code : codes) {
    const std::vector<CodedRecord> ofPage = pageRecords(code, pages.at(code));
    records.insert(records.end(), ofPage.begin(), ofPage.end());
  }
  const std::vector<std::string> asOf =
      rowsOf(history, "SELECT as_of FROM runs ORDER BY run_id DESC LIMIT 1");
  std::vector<RevisionRow> revisions;
  Database db;
  if (asOf.size() != 1 || !db.open(history, OpenFor::kWriting, &err) ||
      !readRecentRevisions(db, asOf.front(), &revisions, &err)) {
    return fail("no history: " + err);
  }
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
