// What makes two note items the same item from one evening to the next: a page numbers its
// notes, and a note added above the others moves every number on, so an item is known by its
// text without the number before it (and without the page's head before that), and without
// what follows its separator.
#pragma once

#include <string_view>

// Four box-drawing characters: the end of every note item on a page.
inline constexpr std::string_view kItemSeparator = "────";

// The piece of the item that names it: from just after the digits and the "." that number the
// note (the last such number before the first "】", which ends the note's kind, as in
// "12.业内点评】"; in an item without "】", digits and a "." at its very start), or from its
// start when it has none, to the end of its last separator, or to its end when it has none.
//   itemIdentity("<body>12.业内点评】【2019-01-26】...────12.")
//       == "业内点评】【2019-01-26】...────"
std::string_view itemIdentity(std::string_view item);
