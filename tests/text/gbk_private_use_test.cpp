#include "text/gbk_private_use.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "text/code_page_936.h"

namespace {

std::string hex(std::string_view bytes) {
  std::string out;
  char piece[4];
  for (const char byte : bytes) {
    std::snprintf(piece, sizeof piece, "%02X", static_cast<unsigned char>(byte));
    out += piece;
  }
  return out;
}

// Under Wine this holds the mapping against Windows' own table (MultiByteToWideChar), which
// gives every pair a character; glibc's table gives none of the private-use ones, and must
// give every other pair a character that is not private use.
TEST(GbkPrivateUse, AgreesWithThePlatformsTableForEveryPair) {
  CodePage936 table;
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      SCOPED_TRACE(hex(pair));
      const char16_t privateUse =
          privateUseOfPair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      mapped += privateUse != 0;
      std::u16string fromTable;
      if (!table.appendAsUtf16(pair, &fromTable)) {
        ASSERT_NE(privateUse, 0) << "a pair that neither table nor mapping gives a character";
        continue;
      }
      ASSERT_EQ(fromTable.size(), 1u);
      ASSERT_EQ(privateUse, isPrivateUse(fromTable[0]) ? fromTable[0] : 0);
    }
  }
  EXPECT_EQ(mapped, 1894 + 255);  // the user-defined areas and the gaps
}

// Each mapped character goes back to its pair, as Windows' table takes it back; no other
// private-use character has a pair.
TEST(GbkPrivateUse, EveryMappedCharacterGoesBackToItsPair) {
  CodePage936 table;
  int withPair = 0;
  for (char32_t c = 0xE000; c <= 0xF8FF; ++c) {
    const auto character = static_cast<char16_t>(c);
    SCOPED_TRACE(static_cast<int>(c));
    ASSERT_TRUE(isPrivateUse(character));
    const std::string pair = pairOfPrivateUse(character);
    std::string fromTable;
    const std::u16string text(1, character);
    // Windows writes U+F8F5 as the single byte 0xFF, which is no GBK character.
    if (table.appendAsGbk(text, &fromTable) && fromTable.size() == 2) {
      EXPECT_EQ(hex(pair), hex(fromTable));
    }
    if (pair.empty()) continue;
    ++withPair;
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(
        privateUseOfPair(static_cast<unsigned char>(pair[0]), static_cast<unsigned char>(pair[1])),
        character);
  }
  EXPECT_EQ(withPair, 1894 + 255);
  EXPECT_FALSE(isPrivateUse(0xDFFF));
  EXPECT_FALSE(isPrivateUse(0xF900));
}

}  // namespace
