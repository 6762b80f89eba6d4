/*
 * Runs the dump functions while standard output is captured and compares the complete text,
 * including the header line and the blank line at the end. The tables cover how many elements of a
 * list are shown, when a row of integers ends, and how dumpValues pairs format letters with
 * values. They also cover bad input: too few values, unknown letters and values of the wrong kind
 * each print a marker and the dump goes on.
 */
#include "diag/dumps.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The call is deferred in a function object so that it runs between the start and the end of the
// capture.
std::string printed(const std::function<void()>& dump) {
  testing::internal::CaptureStdout();
  dump();
  return testing::internal::GetCapturedStdout();
}

struct Case {
  std::string_view name;
  std::function<void()> dump;
  // A view, though many cases build their text with +. Those temporaries live until the end of the
  // full expression, which covers the whole expectPrinted call; cases moved into a named vector
  // would be left with dangling views.
  std::string_view want;
};

void expectPrinted(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(printed(c.dump), c.want);
  }
}

// 80 bytes: preset 1 keeps 46 + 20 of them, preset 2 keeps the whole text and its last 26.
const std::string kLong = std::string(40, 'a') + std::string(40, 'z');

}  // namespace

// The two list dumps differ at count 0: dumpVector then shows all elements, dumpArray none. Any
// larger count is cut to the size, so 9 on three texts shows three.
TEST(Dumps, ListsAndArrays) {
  const std::vector<std::string> texts = {"a", "甲乙", ""};
  const std::vector<int> ints = {5, -7, 0};
  expectPrinted({
      {"count 0 shows the whole vector", [&] { dumpVector("string", 0, texts); },
       "Debug vector:<string>\n[0]a\n[1]甲乙\n[2]\n\n"},
      {"count shows the first elements", [&] { dumpVector("string", 2, texts); },
       "Debug vector:<string>\n[0]a\n[1]甲乙\n\n"},
      {"count past the end is cut", [&] { dumpVector("string", 9, texts); },
       "Debug vector:<string>\n[0]a\n[1]甲乙\n[2]\n\n"},
      {"integers", [&] { dumpVector("int", 0, ints); },
       "Debug vector:<int>\n[0]5\n[1]-7\n[2]0\n\n"},
      {"empty vector", [] { dumpVector("string", 3, std::vector<std::string>{}); },
       "Debug vector:<string>\n\n"},
      {"long element shortened", [] { dumpVector("string", 0, std::vector<std::string>{kLong}); },
       "Debug vector:<string>\n[0]" + std::string(40, 'a') + "zzzzzz ...... " +
           std::string(20, 'z') + "\n\n"},
      {"array count 0 shows none", [&] { dumpArray("int", 0, ints); }, "Debug array:<int>\n\n"},
      {"array count", [&] { dumpArray("int", 2, ints); }, "Debug array:<int>\n[0]5\n[1]-7\n\n"},
      {"array count past the end is cut", [&] { dumpArray("CString", 7, texts); },
       "Debug array:<CString>\n[0]a\n[1]甲乙\n[2]\n\n"},
      {"empty array", [] { dumpArray("int", 3, std::span<const int>()); }, "Debug array:<int>\n\n"},
      {"array of a part of a list", [&] { dumpArray("string", 5, std::span(texts).subspan(1, 1)); },
       "Debug array:<string>\n[0]甲乙\n\n"},
  });
}

// The first value is a separate argument and is shown whatever it is; among the further ones a 0
// ends the row, and at most ten are taken.
TEST(Dumps, Ints) {
  expectPrinted({
      {"stops at 0",
       [] {
         // The 0 ends the row, so 9 is left out and the header counts two variables: 5 and 7.
         dumpInts(5, {7, 0, 9});
       },
       "2 variables in following line: \n[1]5\t\t[2]7\n\n"},
      {"first shown even when 0",
       [] {
         // The leading 0 is printed as the first value, while the second 0 ends the row before 4.
         dumpInts(0, {0, 4});
       },
       "1 variables in following line: \n[1]0\n\n"},
      {"first alone", [] { dumpInts(-3); }, "1 variables in following line: \n[1]-3\n\n"},
      {"ten further values at most",
       [] {
         // Eleven further values are given, one more than the limit: 12 is dropped, leaving 1 + 10
         // = 11.
         dumpInts(1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
       },
       "11 variables in following line: \n[1]1\t\t[2]2\t\t[3]3\t\t[4]4\t\t[5]5\t\t[6]6\t\t[7]7\t\t"
       "[8]8\t\t[9]9\t\t[10]10\t\t[11]11\n\n"},
  });
}

TEST(Dumps, Values) {
  const std::string header = "Display some variables in following line: <";
  expectPrinted({
      {"every letter",
       [] {
         // The same 80 bytes go to both text letters: s repeats the last 26 bytes after the full
         // text, w prints the text alone.
         dumpValues("bcfisw", {true, "甲c", 2.0, 42, kLong, kLong});
       },
       header + "bcfisw>\n[1 bool]\t1\n[2 char]\t甲c\n[3 float]\t2.\n[4 int ]\t42\n[5 str:80]\t" +
           kLong + " ...... " + std::string(26, 'z') + "\n[6 str:80]\t" + kLong + "\n\n"},
      {"unknown letter takes no value",
       [] {
         // The unknown letter x uses up position 2 but no value, so the 2 goes to the last i and
         // is printed as number 3.
         dumpValues("ixi", {1, 2});
       },
       header + "ixi>\n[1 int ]\t1\n[unknown]\n[3 int ]\t2\n\n"},
      {"empty format", [] { dumpValues("", {}); }, header + ">\n\n"},
      {"false, a whole number as float, a short text",
       [] {
         // An integer is accepted for f and printed with its point, as "3."; the length of 甲乙 is
         // 4, in bytes.
         dumpValues("bfs", {false, 3, std::string("甲乙")});
       },
       header + "bfs>\n[1 bool]\t0\n[2 float]\t3.\n[3 str:4]\t甲乙\n\n"},
      {"length counts every byte", [] { dumpValues("w", {std::string("a\0b", 3)}); },
       header + "w>\n[1 str:3]\ta" + std::string(1, '\0') + "b\n\n"},
      {"null C string is empty",
       [] {
         dumpValues("sc", {nullptr, nullptr});
       },
       header + "sc>\n[1 str:0]\t\n[2 char]\t\n\n"},
      {"values run out", [] { dumpValues("iqsb", {5}); },
       header + "iqsb>\n[1 int ]\t5\n[unknown]\n[3 str]\t<missing>\n[4 bool]\t<missing>\n\n"},
      {"value of another kind",
       [] {
         // A value of the wrong kind is still used up. Were "7" kept for the next letter, s would
         // print it instead of reporting the integer 7.
         dumpValues("iswb", {"7", 7, 2.5, 1});
       },
       header + "iswb>\n[1 int ]\t<wrong type>\n[2 str]\t<wrong type>\n[3 str]\t<wrong type>\n"
                "[4 bool]\t<wrong type>\n\n"},
  });
}
