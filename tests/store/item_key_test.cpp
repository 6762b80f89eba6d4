#include "store/item_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::string hex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string shown;
  for (const char c : bytes) {
    shown += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xF];
    shown += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return shown;
}

// A file keeps its items from one version of the program to the next only while the key of an
// item stays what it was.
TEST(ItemKey, StaysWhatItWasAndTellsItemsApart) {
  EXPECT_EQ(hex(itemKey("600000", "业内点评】【2019-01-26】【出处】甲乙证券")),
            hex(itemKey("600000", "业内点评】【2019-01-26】【出处】甲乙证券")));
  EXPECT_EQ(itemKey("600000", "x").size(), 16u);
  EXPECT_EQ(hex(itemKey("600000", "业内点评】x────")), "7defc21e045d66bb9b491d66816a52af");
  std::set<std::string> keys;
  for (const std::string code : {"600000", "600001", "000002"}) {
    for (const std::string& identity :
         std::vector<std::string>{"", "a", "b", "ab", "ba", "abcdefgh", "abcdefghi",
                                  std::string("a\0", 2), std::string(200, 'x')}) {
      EXPECT_TRUE(keys.insert(itemKey(code, identity)).second) << code << " " << identity;
    }
  }
}

}  // namespace
