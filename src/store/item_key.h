// The key by which the history finds a note item it has stored: 16 bytes made from the code
// and the item's identity (text/item_identity.h), the same on every platform and in every
// version of the program, so that a file keeps its items when the program changes.
#pragma once

#include <string>
#include <string_view>

// Two 64-bit hashes of the code, a NUL and the identity, each written in 8 bytes, lowest byte
// first: two items of one code that differ practically never share a key.
std::string itemKey(std::string_view code, std::string_view identity);
