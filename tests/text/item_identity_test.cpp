/*
 * Checks how an item's text is cut down to its identity: the page's number and any page head
 * before it go, and so does what follows the last separator. One table of texts and expected
 * identities drives the single test.
 */
#include "text/item_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ItemIdentity, LeavesOutThePagesNumberAndWhatFollowsTheSeparator) {
  const std::string note = "业内点评】【2019-01-26】【出处】甲乙证券丙丁科技(600000)点评:稳健────";
  struct Case {
    std::string name;
    std::string item;
    std::string identity;
  };
  // An earlier separator stays inside the identity. Digits count as a number only with a point
  // after them: "12" is kept whole, while "12." leaves nothing.
  const Case cases[] = {
      {"a number of one digit", "1." + note, note},
      {"of two", "12." + note, note},
      {"after the page's head", "<html><body>3." + note, note},
      {"what follows the separator", "13." + note + "14.", note},
      {"the last separator of several", "2." + note + "──" + note, note + "──" + note},
      {"no number", note, note},
      {"a figure before the kind is no number of the page", "1.5业内点评】x────", "5业内点评】x────"},
      {"a point without a digit before it", "a.业内点评】x────", "a.业内点评】x────"},
      {"no kind: only a number at the very start", "7.预计0.5元────", "预计0.5元────"},
      {"no kind and no number", "预计0.5元────", "预计0.5元────"},
      {"no separator", "4.业内点评】x", "业内点评】x"},
      {"digits alone", "12", "12"},
      {"a number and nothing else", "12.", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(itemIdentity(c.item), c.identity);
  }
}

}  // namespace
