/*
 * Maps the command line to one request and builds the texts that answer a request for help, for
 * the version or a mistaken one. Arguments are compared exactly and at most one is taken, so none
 * can be shortened or combined. The help is put together from the version line, the usage line and
 * the table of settings, so a change to one of these shows in the help too.
 */
#include "driver/program_arguments.h"

#include <algorithm>
#include <string_view>

#include "decode/decode_outcome.h"

#ifndef EPSHARVEST_VERSION
// Stands in when the build defines no version, so that the file still compiles and the version
// line still has a word to show.
#define EPSHARVEST_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kHelpArgument = "--help";
constexpr std::string_view kVersionArgument = "--version";
constexpr std::string_view kRereadArgument = "--reread";

// A row of the help's table. Adding a row is enough to make a setting appear in the help; it does
// not make the program read that setting.
struct SettingHelp {
  std::string_view name;
  std::string_view meaning;
};

// One line for each setting, as the settings file beside the program explains it.
constexpr SettingHelp kSettingsHelp[] = {
    {"EPSHARVEST_CODES", "股票代码表：每行一个股票代码（默认 c:/ab.txt）"},
    {"EPSHARVEST_PAGES", "页面文件的前缀：代码 600000 的页面存为 前缀600000.txt（默认 c:/stk）"},
    {"EPSHARVEST_HOST",
     "数据服务器的地址（主机名，需要时加 :端口）；不设则不下载，只读取已保存的页面"},
    {"EPSHARVEST_JOBS", "同时下载的页面数，1 到 64（默认 4）"},
    {"EPSHARVEST_RETRIES", "下载失败而失败可能是暂时的时候，再试的次数，0 到 5（默认 2）"},
    {"EPSHARVEST_XLSX", "工作簿（.xlsx），用 Excel 或 WPS 表格打开；不设则不写"},
    {"EPSHARVEST_XLSX_CHARTS",
     "工作簿的“图表”表中画一致预期走势图的股票数（代码表中的前若干个），0 到 200（默认 30）"},
    {"EPSHARVEST_CSV", "本次读出的全部研报记录，CSV 文件；不设则不写"},
    {"EPSHARVEST_CONSENSUS", "各代码各年度的一致预期，CSV 文件；不设则不写"},
    {"EPSHARVEST_CSV_ENCODING", "两个 CSV 文件的编码：不设为带 BOM 的 UTF-8，填 gbk 则为 GBK"},
    {"EPSHARVEST_DB", "历史数据库（SQLite），保存每一次运行；不设则不保存"},
    {"EPSHARVEST_WINDOW_DAYS", "数据库中的一致预期只计入多少天以内的预测，1 到 3650（默认 180）"},
    {"EPSHARVEST_PAUSE", "填 no 则从不等待按键（计划任务中运行时用）；不设则等待"},
};

}  // namespace

ProgramRequest programRequestOf(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return ProgramRequest::kBatchRun;
  // Two arguments are a mistake even when each is known by itself: "--help --version" is answered
  // with the usage line.
  if (arguments.size() > 1) return ProgramRequest::kMistake;
  if (arguments[0] == kHelpArgument) return ProgramRequest::kHelp;
  if (arguments[0] == kVersionArgument) return ProgramRequest::kVersion;
  if (arguments[0] == kRereadArgument) return ProgramRequest::kReread;
  return ProgramRequest::kMistake;
}

std::string_view programVersion() { return EPSHARVEST_VERSION; }

std::string usageLine() { return "用法: epsharvest [--help | --version | --reread]"; }

std::string versionLine() {
  return "epsharvest " + std::string(programVersion()) + "，解读规则第 " +
         std::to_string(kDecodingRulesVersion) + " 版";
}

std::string helpText() {
  std::string text = versionLine() + "\n";
  text +=
      "下载代码表中每个股票代码的研报摘要页面，读出每条研报的日期、研究机构、摘要、首个预测年度"
      "和每股收益预测，显示在窗口中，并按设置写出工作簿、CSV 文件和历史数据库。\n\n";
  text += usageLine() + "\n";
  text += "  （不带参数）  下载并读出代码表中的每个代码\n";
  text +=
      "  --reread      用本程序的解读规则重读历史数据库中保存的全部研报原文，"
      "重新得出研报记录和每次运行的一致预期（须设置 EPSHARVEST_DB）\n";
  text += "  --help        显示本说明\n";
  text += "  --version     显示程序和解读规则的版本\n\n";
  text +=
      "设置来自同名的环境变量，或程序所在文件夹中的 epsharvest.ini（EPSHARVEST_SETTINGS "
      "可指定另一个设置文件），每行“名称=值”：\n";
  for (const SettingHelp& setting : kSettingsHelp) {
    std::string line = "  " + std::string(setting.name);
    // Pads the name so that the meanings start in one column, with two spaces at least: "
    // EPSHARVEST_CSV" has 16 characters and gets 11 spaces to make 27, while the longest name,
    // EPSHARVEST_CSV_ENCODING, makes 25 and gets just the two.
    line.resize(std::max<size_t>(line.size() + 2, 27), ' ');
    text += line + std::string(setting.meaning) + "\n";
  }
  return text;
}
