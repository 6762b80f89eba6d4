#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "decode/item_decoder.h"

namespace {

// Known notes and what the decoder gives for them, as GBK bytes written in escapes, so that
// they do not depend on how the build turned this file's own literals into bytes.

// 1.业内点评】【
constexpr std::string_view kItemHead = "1.\322\265\304\332\265\343\306\300\241\277\241\276";
// 】【出处】
constexpr std::string_view kSourceMark = "\241\277\241\276\263\366\264\246\241\277";
// 甲乙证券丙丁科技(600000)
constexpr std::string_view kHouseAndStock =
    "\274\327\322\322\326\244\310\257\261\373\266\241\277\306\274\274(600000)";
// 甲乙财经网丙丁科技(600000)
constexpr std::string_view kWebHouseAndStock =
    "\274\327\322\322\262\306\276\255\315\370\261\373\266\241\277\306\274\274(600000)";
// 2017年三季报点评:Q3业绩持续超预期，利润2.23亿、2.8亿、33亿元，
// 预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级────
constexpr std::string_view kTitleAndForecast =
    "2017\304\352\310\375\274\276\261\250\265\343\306\300:Q3\322\265\274\250\263\326\320"
    "\370\263\254\324\244\306\332\243\254\300\373\310\3632.23\322\332\241\2422.8\322\332"
    "\241\24233\322\332\324\252\243\254\324\244\274\3062017-2019\304\352EPS\267\326\261\360"
    "\316\2520.5\324\252\241\2420.7\324\252\272\3150.9\324\252\243\254\316\254\263\326\302"
    "\362\310\353\306\300\274\266\251\244\251\244\251\244\251\244";
// 甲乙证券,点评:Q3业绩持续超预期，利润2.23,
constexpr std::string_view kAcceptedFields =
    "\274\327\322\322\326\244\310\257,\265\343\306\300:Q3\322\265\274\250\263\326\320\370"
    "\263\254\324\244\306\332\243\254\300\373\310\3632.23,";
// 非研报类出处跳过!
constexpr std::string_view kNotResearchMessage =
    "\267\307\321\320\261\250\300\340\263\366\264\246\314\370\271\375!";
// 年
constexpr std::string_view kYearCharacter = "\304\352";

std::string knownItem(std::string_view date, std::string_view houseAndStock) {
  std::string item(kItemHead);
  return item.append(date).append(kSourceMark).append(houseAndStock).append(kTitleAndForecast);
}

// An item the decoder accepts, the same dated in October (a date is not a range of years) and
// one from a web source: this exercises the header, source, rewrite, sentence, figure and
// year patterns and a message.
bool acceptsKnownNoteOf(std::string_view date) {
  ReportRecord record;
  return decodeGEXX(record, knownItem(date, kHouseAndStock)).empty() &&
         record.toCsvLine() ==
             std::string(date) + "," + std::string(kAcceptedFields) + "2017,0.5,0.7,0.9";
}

bool decodesKnownNotes() {
  if (!acceptsKnownNoteOf("2017-09-30") || !acceptsKnownNoteOf("2017-10-30")) return false;
  ReportRecord web;
  return decodeGEXX(web, knownItem("2017-09-30", kWebHouseAndStock)) == kNotResearchMessage;
}

std::string shown(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
  return out;
}

}  // namespace

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::string_view("年") != kYearCharacter || !decodesKnownNotes()) {
    std::fputs("The literals of this build are not the GBK bytes of the sources.\n", stderr);
    std::exit(1);
  }
  // The decoder prints a line for some items; the fuzzer's own output goes to standard error.
  if (!std::freopen("/dev/null", "w", stdout)) std::exit(1);
  return 0;
}

void stopOnDifference(std::string_view what, std::string_view input, const Outcome& first,
                      const Outcome& second) {
  std::fprintf(stderr, "%.*s\n  input: %s\n  %.*s: %s\n  %.*s: %s\n", int(what.size()), what.data(),
               shown(input).c_str(), int(first.label.size()), first.label.data(),
               shown(first.text).c_str(), int(second.label.size()), second.label.data(),
               shown(second.text).c_str());
  std::abort();
}

std::string showList(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& element : list) out.append("[").append(element).append("]");
  return out;
}

const std::string& scratchFilePath() {
  static const std::string path = [] {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    return std::string(folder ? folder : "/tmp") + "/epsharvest_fuzz." + std::to_string(getpid());
  }();
  return path;
}
