// Console dumps of lists, arrays and loose variables for a developer looking at intermediate
// values. Each call prints one block in a fixed layout and ends it with a line end ("\n" and
// a flush); nothing in the batch run calls them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Prints "Debug vector:<" typeName ">", then "[i]" and each element on a line of its own:
// integers in decimal, texts shortened by abbreviateText preset 1. Shows the first count
// elements, all of them when count is 0 or larger than the list. The type name is only a
// label; the element type decides how elements are written.
//   dumpVector("string", 0, {"a", "b"}) prints "Debug vector:<string>\n[0]a\n[1]b\n\n"
void dumpVector(std::string_view typeName, size_t count, const std::vector<int>& list);
void dumpVector(std::string_view typeName, size_t count, const std::vector<std::string>& list);

// As dumpVector, headed "Debug array:<" typeName ">", showing the first count elements of
// array (count 0 shows none; a count larger than the array shows all of it).
void dumpArray(std::string_view typeName, size_t count, std::span<const int> array);
void dumpArray(std::string_view typeName, size_t count, std::span<const std::string> array);

// Prints how many values it shows, " variables in following line: ", and one line of
// "[position]value" joined by two tabs: first always, then the further values up to the
// first 0 or the tenth of them, whichever comes first.
//   dumpInts(5, {7, 0, 9}) prints "2 variables in following line: \n[1]5\t\t[2]7\n\n"
void dumpInts(int first, std::initializer_list<int> further = {});

// One loose variable for dumpValues.
using DumpValue = std::variant<bool, const char*, double, int, std::string>;

// Prints "Display some variables in following line: <" format ">" and a line per letter of
// format, each known letter taking the next value:
//   b truth value "[p bool]\t1"      c C string "[p char]\tabc"    f double "[p float]\t2."
//   i int         "[p int ]\t42"     s text "[p str:len]\t" and the text shortened (preset 2)
//   w text        "[p str:len]\t" and the whole text
// Any other letter prints "[unknown]" and takes no value. Letters c, s and w take a C string
// or a std::string, f a double or an int. A value of a kind its letter does not take is
// shown as "<wrong type>", one missing at the end as "<missing>"; a null C string is empty.
//   dumpValues("ix", {7}) prints "Display some variables in following line: <ix>\n"
//                                "[1 int ]\t7\n[unknown]\n\n"
void dumpValues(std::string_view format, std::span<const DumpValue> values);
void dumpValues(std::string_view format, std::initializer_list<DumpValue> values);
