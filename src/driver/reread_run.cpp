/*
 * Runs the re-read of the history and turns its outcome into console notes and an exit status.
 * runReread opens the database and hands rereadHistory the item decoder, the number of the current
 * rules and a progress callback. On success the report it filled is worded by doneLine; opening
 * and re-reading share one error text, so a single failure line serves both.
 */
#include "driver/reread_run.h"

#include <string>
#include <string_view>

#include "decode/decode_outcome.h"
#include "driver/item_reading.h"
#include "store/history_reread.h"
#include "text/console.h"
#include "text/gbk_conversion.h"
#include "text/path_text.h"

namespace {

constexpr int kRereadDone = 0;
constexpr int kRereadFailed = 1;
constexpr int kNoDatabase = 2;

constexpr std::string_view kNoDatabaseLine = "未设置历史数据库 (EPSHARVEST_DB)，无法重读";
constexpr std::string_view kCannotRereadMessage = "未能重读数据库: ";
constexpr std::string_view kProgressLine = "重读进度: ";
constexpr std::string_view kDoneLine = "已重读研报原文 ";

// A missing number reads as "未记录", so that doneLine can still word the change when the old rules
// are not known.
std::string rulesText(const std::optional<int64_t>& rules) {
  return rules ? "第 " + std::to_string(*rules) + " 版" : "未记录";
}

std::string doneLine(const RereadReport& report) {
  std::string line = std::string(kDoneLine) + std::to_string(report.items) + " 条：研报记录新增 " +
                     std::to_string(report.notesAdded) + " 条，修改 " +
                     std::to_string(report.notesChanged) + " 条，删除 " +
                     std::to_string(report.notesRemoved) + " 条；重新计算了 " +
                     std::to_string(report.snapshots) + " 次运行的一致预期；解读规则由" +
                     rulesText(report.oldRules) + "改为" + rulesText(report.newRules);
  // Added only when there are such runs, since their records and consensus stay as they were and
  // the totals before it would otherwise seem to cover the whole history.
  if (report.runsBeforeItems > 0) {
    line +=
        "。另有 " + std::to_string(report.runsBeforeItems) +
        " 次运行早于保存研报原文的版本，只重读了有原文的部分，这些运行的研报记录和一致预期保持原样";
  }
  return line;
}

}  // namespace

int runReread(const Settings& settings) {
  // Checked before anything is opened, so that a missing setting has its own exit status, apart
  // from a re-read that failed.
  if (settings.historyPath.empty()) {
    consoleNote(kNoDatabaseLine);
    return kNoDatabase;
  }
  Database history;
  std::string err;
  RereadReport report;
  // Goes through consoleNote to standard error, so the silence put on standard output below does
  // not hide the progress.
  const auto progress = [](int percent) {
    consoleNote(std::string(kProgressLine) + std::to_string(percent) + "%");
  };
  // The decoder's own line about a sentence without figures is for a batch run's console.
  const StandardOutputSilence quiet;
  // A database that is not there is not made: there is nothing in it to read again.
  if (history.open(settings.historyPath, OpenFor::kUpdating, &err, settings.historyWaitMillis) &&
      rereadHistory(history, readItem, kDecodingRulesVersion, progress, &report, &err)) {
    consoleNote(doneLine(report));
    return kRereadDone;
  }
  // SQLite's messages are UTF-8 text.
  consoleNote(std::string(kCannotRereadMessage) + displayPath(settings.historyPath) + " (" +
              utf8ToGbk(err) + ")");
  return kRereadFailed;
}
